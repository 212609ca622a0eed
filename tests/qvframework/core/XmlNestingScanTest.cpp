/*
 * Checks two functions that look at raw XML text without building a tree: one measures how deeply
 * elements nest and says whether it understood the text, the other counts the places where an
 * element could start. The depth is meaningful only when the text was understood, so the tests
 * check that flag first, or alone where the scan must give up.
 */
#include <gtest/gtest.h>

#include <string>

#include "qvframework/core/XmlNestingScan.h"

namespace {

// Nesting must be read as TinyXML reads it: markup inside comments, CDATA, quoted values and
// unknown nodes does not open or close anything.
TEST(XmlNestingScanTest, DepthOfWhatTinyXmlWouldOpen) {
  // Only elements left open count, so "<a/>" has depth 0 and "<a><b><c/></b><b></b></a>" has depth
  // 2.
  struct Case {
    const char* what;
    std::string text;
    int depth;
  } cases[] = {
      {"flat", "<a/>", 0},
      {"nested", "<a><b><c/></b><b></b></a>", 2},
      {"declaration and doctype", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding='UTF-8'?><!DOCTYPE a><a><b/></a>", 1},
      {"markup in a comment", "<a><!-- <b><c><d> --></a>", 1},
      {"markup in CDATA", "<a><![CDATA[<b><c>]]></a>", 1},
      {"markup in quoted values", "<a x=\"<b>\" y='</a>'><c z=\"/>\"></c></a>", 2},
      {"bare value", "<a x=1><b y=2/></a>", 1},
      {"end tag with spaces", "<a><b></b  ></a>", 2},
      {"several top-level nodes", "<!-- c --><a><b></b></a>  <?pi x?>\n", 2},
      {"text with '>'", "<a>1 > 0 and 2 &gt; 1</a>", 1},
      {"UTF-8 names and text", "<\xC3\xA9t\xC3\xA9><b>\xE2\x82\xAC</b></\xC3\xA9t\xC3\xA9>", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const XmlNestingScan scan = scanXmlNesting(c.text.c_str());
    EXPECT_TRUE(scan.understood);
    EXPECT_EQ(scan.maxDepth, c.depth);
  }
}

// Where TinyXML could read the text differently, the scan does not guess.
TEST(XmlNestingScanTest, GivesUpWhereTinyXmlCouldDiffer) {
  // In the first row \xE2 announces three bytes, so a parser stepping over whole characters would
  // swallow the "</" after it and miss an end tag.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"lead byte swallowing an end tag", "<a><b>\xE2</b></b></a>"},
      {"byte-order mark inside a tag", "<a \xEF\xBB\xBFx=\"1\"></a>"},
      {"byte-order mark in a declaration", "<r><?xml \xEF\xBB\xBFversion=\"></r>\" ?></r>"},
      {"text outside the root", "<a/>junk<b><c></c></b>"},
      {"end tag of another element", "<a><b></a></b>"},
      {"end tag at top level", "</a><a></a>"},
      {"quote inside a bare value", "<a x=b\"c></a>"},
      {"attribute without '='", "<a x></a>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(scanXmlNesting(c.text.c_str()).understood);
  }
}

TEST(XmlNestingScanTest, ElementStartsBoundWhatTinyXmlCanBuild) {
  // The three starts are <a, <_b and the one before \xC3. An end tag, a comment, a '<' before a
  // space and a '<' before a digit are not counted.
  EXPECT_EQ(countXmlElementStarts("<a><_b/></a><!-- < --><1><\xC3\xA9/>"), 3u);
  EXPECT_EQ(countXmlElementStarts(""), 0u);
}

}  // namespace

/*
 * Acts as the client of the server's shop lookup: it asks for products by id, picks values out of
 * the XML with a regular expression and then fetches the pictures and pages that the XML names.
 * Picture sizes are read from the PNG header, so what the reply states is checked against what is
 * really served. Products are named K2MERCH and three digits, from 001 to 023, and a number beyond
 * that stands for an unknown product.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

class MerchServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }

  struct Answer {
    int status = 0;
    std::string body;
  };
  // Status 0 means that no answer came, which no expected status can match.
  Answer get(const std::string& target) {
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Result result = client.Get(target);
    return result ? Answer{result->status, result->body} : Answer{};
  }
  static std::string lookup(const std::string& ids) {
    return "/onca/xml?ItemId=" + ids + "&Operation=ItemLookup&ResponseGroup=Images,ItemIds,Offers,ItemAttributes&Service=AWSECommerceService";
  }
  // Every text of the element name in the reply, in order.
  static std::vector<std::string> texts(const std::string& xml, const std::string& name) {
    // Matches only elements that hold plain text, as the content may not contain "<". The name has
    // to follow "<" directly and end at a space or ">", so URL does not also find DetailPageURL.
    std::vector<std::string> found;
    const std::regex element("<" + name + "(?: [^>]*)?>([^<]*)</" + name + ">");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it) {
      found.push_back((*it)[1]);
    }
    return found;
  }
  // The width and height a PNG's header states.
  static std::pair<int, int> pngSize(const std::string& png) {
    // Width and height end at byte 24, so a shorter body would be read past its end. The 0 by 0
    // given instead matches none of the sizes asked for.
    if (png.size() < 24 || png.substr(1, 3) != "PNG") return {0, 0};
    const auto word = [&](std::size_t at) {
      int value = 0;
      // Four bytes, highest first: 0, 0, 1, 244 give 256 + 244 = 500. Without the cast, a byte
      // above 127 could count as negative where char is signed.
      for (std::size_t i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(png[at + i]);
      return value;
    };
    return {word(16), word(20)};
  }

  TempDir data;
  ServerProcess server{KREL2_SERVER, data.path()};
};

TEST_F(MerchServerTest, ALookupAnswersTheKnownIdsInOrderWithTheirPricesAndThreePictures) {
  // Asked out of catalogue order and with an unknown id in the middle, so the reply has to follow
  // the request's order and leave a gap out.
  const Answer reply = get(lookup("K2MERCH003,NOPE000000,K2MERCH001"));
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(texts(reply.body, "ASIN"), (std::vector<std::string>{"K2MERCH003", "K2MERCH001"}));
  EXPECT_EQ(texts(reply.body, "Title"), (std::vector<std::string>{"Candy Cap (Red)", "Chompel Plush (Red)"}));
  // Amounts are in cents: 1499 is shown as $14.99.
  EXPECT_EQ(texts(reply.body, "Amount"), (std::vector<std::string>{"1499", "999"}));
  EXPECT_EQ(texts(reply.body, "FormattedPrice"), (std::vector<std::string>{"$14.99", "$9.99"}));
  // The unknown id is named among the request's errors, not as an item.
  EXPECT_NE(reply.body.find("NOPE000000 is not a valid value"), std::string::npos);
  const std::string base = server.url();
  // The query's "?", "=" and "&" are percent-encoded here, which makes them part of the path.
  EXPECT_EQ(texts(reply.body, "DetailPageURL")[0], base + "/merch/page/K2MERCH003%3FSubscriptionId%3Dkrel2%26linkCode%3Dxm2");
  // Two products with three square pictures each, smallest first.
  EXPECT_EQ(texts(reply.body, "Width"), (std::vector<std::string>{"75", "160", "500", "75", "160", "500"}));

  // Every picture the reply names is served at the size it states.
  const std::vector<std::string> urls = texts(reply.body, "URL");
  // Runs parallel to the addresses: the width at an index belongs to the picture at the same
  // index.
  const std::vector<std::string> widths = texts(reply.body, "Width");
  ASSERT_EQ(urls.size(), 6u);
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // The address has to start with the server's own, which is then cut off, since get takes only
    // the path.
    ASSERT_EQ(urls[i].rfind(base, 0), 0u) << urls[i];
    const Answer picture = get(urls[i].substr(base.size()));
    ASSERT_EQ(picture.status, 200) << urls[i];
    const int side = std::stoi(widths[i]);
    EXPECT_EQ(pngSize(picture.body), std::make_pair(side, side)) << urls[i];
  }
  // The page the detail address names, once the game has put its associate tag after the id.
  EXPECT_EQ(get("/merch/page/K2MERCH003/ref=oipa4jey?SubscriptionId=krel2").status, 200);
}

TEST_F(MerchServerTest, TheCatalogueHoldsTwentyThreeProductsGoodsDifferingByPicture) {
  std::vector<std::string> ids;
  // A lookup takes ten ids at most, so the 23 are asked for in three batches: 1 to 10, 11 to 20
  // and 21 to 23.
  for (int batch = 0; batch < 3; ++batch) {
    std::string query;
    for (int i = batch * 10; i < std::min(23, batch * 10 + 10); ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "K2MERCH%03d", i + 1);
      query += (query.empty() ? "" : ",") + std::string(id);
    }
    for (const std::string& asin : texts(get(lookup(query)).body, "ASIN")) ids.push_back(asin);
  }
  EXPECT_EQ(ids.size(), 23u);
  EXPECT_EQ(get(lookup("K2MERCH024")).body.find("<Item>"), std::string::npos);
  // A plush, a mug and a cap are drawn differently; the same product twice alike.
  const std::string plush = get("/merch/images/K2MERCH001_M.png").body;
  const std::string mug = get("/merch/images/K2MERCH002_M.png").body;
  const std::string cap = get("/merch/images/K2MERCH003_M.png").body;
  EXPECT_NE(plush, mug);
  EXPECT_NE(mug, cap);
  EXPECT_EQ(get("/merch/images/K2MERCH001_M.png").body, plush);
}

TEST_F(MerchServerTest, QueriesThatAreNoLookupOfOneToTenIdsAreRefused) {
  struct Case {
    std::string target;
    int status;
    const char* code;
  };
  // The three lookups lack the ids, name another operation and ask for eleven ids; each has an
  // error code in its body. The 404s have none to compare: an unknown picture size, then an
  // unknown product twice.
  const Case cases[] = {
      {"/onca/xml?Operation=ItemLookup", 400, "AWS.MissingParameters"},
      {"/onca/xml?ItemId=K2MERCH001&Operation=ItemSearch", 400, "AWS.InvalidOperationParameter"},
      {lookup("A,B,C,D,E,F,G,H,I,J,K"), 400, "AWS.ParameterOutOfRange"},
      {"/merch/images/K2MERCH001_X.png", 404, nullptr},
      {"/merch/images/K2MERCH999_S.png", 404, nullptr},
      {"/merch/page/K2MERCH999", 404, nullptr},
  };
  for (const Case& c : cases) {
    const Answer answer = get(c.target);
    EXPECT_EQ(answer.status, c.status) << c.target;
    if (c.code) {
      EXPECT_EQ(texts(answer.body, "Code"), std::vector<std::string>{c.code}) << c.target;
    }
  }
  // Ten ids is a lookup.
  EXPECT_EQ(get(lookup("A,B,C,D,E,F,G,H,I,J")).status, 200);
}

TEST_F(MerchServerTest, ATestMakesTheLookupAndThePicturesFailByTheirOwnPaths) {
  httplib::Client admin("127.0.0.1", server.port());
  ASSERT_TRUE(admin.Post("/admin/fault?path=/onca/xml&status=500", "", "text/plain"));
  // The posted text is what the next picture request gets as its body. Both faults wait side by
  // side until their own path is asked for.
  ASSERT_TRUE(admin.Post("/admin/fault?path=/merch/images&body=x", "<html>not a picture</html>", "text/html"));
  EXPECT_EQ(get(lookup("K2MERCH001")).status, 500);
  EXPECT_EQ(get("/merch/images/K2MERCH001_S.png").body, "<html>not a picture</html>");
  // Each fault was for one request.
  EXPECT_EQ(get(lookup("K2MERCH001")).status, 200);
  EXPECT_EQ(pngSize(get("/merch/images/K2MERCH001_S.png").body), std::make_pair(75, 75));
}

}  // namespace

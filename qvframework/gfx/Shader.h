#pragma once

#include <GLES2/gl2.h>

#include "qvframework/core/QvObject.h"

// A GLSL ES 1.00 program built from two kept source texts, so that it can be built again after
// the GL context was lost. Compile and link failures are silent and leave program 0, with which
// GL draws nothing. Each kind below looks its attribute and uniform locations up once (-1 when
// the program lacks the name) and is reached through its shared instance.
class Shader : public QvObject {
 public:
  // A stage object, or 0 on failure (the log is read and dropped).
  static GLuint compileShader(GLenum type, const char* source);
  // A linked program, or 0. The stages stay attached.
  static GLuint buildProgram(const char* vertexSource, const char* fragmentSource);

  // Copies both texts, builds the program and lists the shader for rebuilds; returns the
  // shader even when the program is 0.
  virtual Shader* initWithSources(const char* vertexSource, const char* fragmentSource);
  void dealloc() override;

  // glUseProgram only when the program differs from the one made current last.
  static void use(Shader* shader);
  // After a new context: forgets the current program and builds every listed shader again from
  // its sources (the same sources give the same locations).
  static void rebuildAll();
  static GLuint currentProgram();
  // Builds the shared instance of the next kind not built yet, so that a screen's first frame
  // finds its programs compiled; whether kinds remain. Without a current GL context nothing is
  // built (a program built then would stay 0).
  static bool prepareNextKind();

  GLuint program = 0;
  char* vertexSource = nullptr;
  char* fragmentSource = nullptr;
};

class SolidShader : public Shader {
 public:
  SolidShader* init() override;
  static SolidShader* instance();

  GLint aPosition = -1;
  GLint uColor = -1;
  GLint uTransform = -1;
};

class ColoredShader : public Shader {
 public:
  ColoredShader* init() override;
  static ColoredShader* instance();

  GLint aPosition = -1;
  GLint aColor = -1;
  GLint uTransform = -1;
};

class TexturedShader : public Shader {
 public:
  // Only buildSources makes a textured shader.
  TexturedShader* init() override { return nullptr; }
  // Builds from the textured sources; masked drops fragments whose tinted alpha is below 0.04.
  TexturedShader* buildSources(bool masked);
  static TexturedShader* instance(bool masked);

  GLint aPosition = -1;
  GLint aTexCoord = -1;
  GLint uTexture = -1;
  GLint uColor = -1;  // -1 for the per-vertex coloured kind, which has a_color instead
  GLint uTransform = -1;

 protected:
  void lookUpTexturedLocations(const char* colorName, bool colorIsAttribute);
};

// Textured with a colour per vertex instead of the tint uniform (the quad batch uses it).
class ColoredTexturedShader : public TexturedShader {
 public:
  ColoredTexturedShader* init() override;
  static ColoredTexturedShader* instance();

  GLint aColor = -1;
};

// Glyph pages: luminance is the glyph's coverage, alpha the outline's.
class FontShader : public TexturedShader {
 public:
  FontShader* init() override;
  static FontShader* instance();
};

class WaterShader : public Shader {
 public:
  WaterShader* init() override;
  static WaterShader* instance();

  GLint aPosition = -1;
  GLint aTexCoord = -1;
  GLint uTransform = -1;
  GLint uColor = -1;
  GLint uTime = -1;
  GLint uWaterLevel = -1;
  GLint uTexture = -1;
  GLint uTexCoord = -1;
};

// The source texts, for tests and tools that check them.
namespace ShaderSources {
extern const char* const kPlainVertex;
extern const char* const kColorVertex;
extern const char* const kSolidFragment;
extern const char* const kColoredFragment;
extern const char* const kColoredTexturedFragment;
extern const char* const kTexturedFragment;
extern const char* const kFontVertex;
extern const char* const kFontFragment;
extern const char* const kWaterVertex;
}  // namespace ShaderSources

/*
 * Builds GL programs from kept source texts and hands out shared instances of them.
 * initWithSources copies the texts, builds the program and lists the shader; the kind's init then
 * reads the locations from the linked program. Draws go through use, which compares against a
 * cached program name before binding. After a context loss rebuildAll walks the list and replaces
 * the programs, while the instances and their locations stay. An instance is built by its first
 * request, so that request needs a current GL context.
 */
#include "qvframework/gfx/Shader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qvframework/core/QvObject.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/GLPrimitives.h"

namespace {

// Every shader initialised so far, in order. Never destroyed, so shaders released at exit can
// still leave it.
std::vector<Shader*>& shaderList() {
  static auto* list = new std::vector<Shader*>();
  return *list;
}

// The program use bound last, 0 for none. It mirrors GL's own state, so a glUseProgram call that
// bypasses use would make it stale and a needed switch would be skipped.
GLuint currentProgramName = 0;

// Returns a new[] copy including the terminator (n + 1 bytes), which dealloc frees with delete[].
// The text must not be null.
char* copyText(const char* text) {
  const std::size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

void dropInfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL counts the terminator in the length, so 0 means that there is no log at all.
  if (length <= 0) return;
  std::vector<char> log(static_cast<std::size_t>(length));
  if (isProgram) glGetProgramInfoLog(object, length, nullptr, log.data());
  else glGetShaderInfoLog(object, length, nullptr, log.data());
}

// The shared instance of a kind: made on first use, one reference in the pool of that moment
// and one kept until exit.
template <class T>
T* sharedInstance(QvRef<T>& slot) {
  auto* shader = new T();
  slot = shader->init();
  shader->release();
  return qvAutorelease(qvRetain(slot.get()));
}

}  // namespace

GLuint Shader::compileShader(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  if (shader == 0) return 0;
  // The null length array tells GL that the source ends at its terminator.
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status) return shader;
  dropInfoLog(shader, false);
  glDeleteShader(shader);
  return 0;
}

// Stops at the first stage that fails. No attribute locations are bound before linking, so GL
// chooses them and each init has to ask for them afterwards.
GLuint Shader::buildProgram(const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource);
  if (vertex == 0) return 0;
  const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
  if (fragment == 0) return 0;
  const GLuint program = glCreateProgram();
  if (program == 0) return 0;
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status == GL_TRUE) return program;
  dropInfoLog(program, true);
  glDeleteProgram(program);
  return 0;
}

Shader* Shader::initWithSources(const char* vertex, const char* fragment) {
  QvObject::init();
  vertexSource = copyText(vertex);
  fragmentSource = copyText(fragment);
  program = buildProgram(vertexSource, fragmentSource);
  // Listed even when the program is 0, so that rebuildAll tries the build again.
  shaderList().push_back(this);
  return this;
}

void Shader::dealloc() {
  auto& list = shaderList();
  // Leaves the list before the texts are freed, because rebuildAll reads the texts of every listed
  // shader.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  delete[] vertexSource;
  delete[] fragmentSource;
  vertexSource = fragmentSource = nullptr;
  QvObject::dealloc();
}

void Shader::use(Shader* shader) {
  // Every draw starts here: quads collected so far go out before anything else is drawn.
  flushQuadBatch();
  // A null shader selects program 0. The comparison comes after the flush, so a switch made
  // through use while flushing is already in the cached name.
  const GLuint program = shader ? shader->program : 0;
  if (program == currentProgramName) return;
  glUseProgram(program);
  currentProgramName = program;
  ++DrawStats::current().programSwitches;
}

void Shader::rebuildAll() {
  // A new context may hand out the same numbers again. With the old name still cached, use could
  // take a new program for the bound one and skip glUseProgram.
  currentProgramName = 0;
  for (Shader* shader : shaderList()) shader->program = buildProgram(shader->vertexSource, shader->fragmentSource);
}

GLuint Shader::currentProgram() { return currentProgramName; }

// Each call advances one step, even if a draw has already built that kind, in which case instance
// just returns it. With seven kinds the seventh call builds the last one and returns false.
bool Shader::prepareNextKind() {
  static void (*const kinds[])() = {
      [] { SolidShader::instance(); },          [] { ColoredShader::instance(); },
      [] { TexturedShader::instance(false); },  [] { TexturedShader::instance(true); },
      [] { ColoredTexturedShader::instance(); }, [] { FontShader::instance(); },
      [] { WaterShader::instance(); },
  };
  static std::size_t next = 0;
  constexpr std::size_t count = sizeof(kinds) / sizeof(kinds[0]);
  // Without a context glGetString returns null; next is then left alone, so a later call takes up
  // the same kind.
  if (next >= count || !glGetString(GL_VERSION)) return false;
  kinds[next++]();
  return next < count;
}

// When the build failed, program is 0 and the lookups return -1, a location for which GL ignores
// uniform updates.
SolidShader* SolidShader::init() {
  initWithSources(ShaderSources::kPlainVertex, ShaderSources::kSolidFragment);
  aPosition = glGetAttribLocation(program, "a_position");
  uColor = glGetUniformLocation(program, "u_color");
  uTransform = glGetUniformLocation(program, "u_transform");
  return this;
}

SolidShader* SolidShader::instance() {
  // Declared before shared, since the initialiser of shared fills it. That initialiser runs once,
  // on the first call.
  static QvRef<SolidShader> slot;
  static SolidShader* shared = sharedInstance(slot);
  return shared;
}

ColoredShader* ColoredShader::init() {
  initWithSources(ShaderSources::kColorVertex, ShaderSources::kColoredFragment);
  aPosition = glGetAttribLocation(program, "a_position");
  aColor = glGetAttribLocation(program, "a_color");
  uTransform = glGetUniformLocation(program, "u_transform");
  return this;
}

ColoredShader* ColoredShader::instance() {
  static QvRef<ColoredShader> slot;
  static ColoredShader* shared = sharedInstance(slot);
  return shared;
}

// Shared by the textured kinds. With colorIsAttribute set, colorName is not read and may be null,
// and uColor keeps its -1.
void TexturedShader::lookUpTexturedLocations(const char* colorName, bool colorIsAttribute) {
  aPosition = glGetAttribLocation(program, "a_position");
  aTexCoord = glGetAttribLocation(program, "a_texCoord");
  uTexture = glGetUniformLocation(program, "u_texture");
  if (!colorIsAttribute) uColor = glGetUniformLocation(program, colorName);
  uTransform = glGetUniformLocation(program, "u_transform");
}

// The masked variant turns "#define NO_MASK" into "#define MASK" by replacing the 7 characters of
// the first match, which switches on the discard block of kTexturedFragment. The marker and that
// text have to change together.
TexturedShader* TexturedShader::buildSources(bool masked) {
  std::string fragment = ShaderSources::kTexturedFragment;
  if (masked) {
    const std::size_t at = fragment.find("NO_MASK");
    if (at != std::string::npos) fragment.replace(at, 7, "MASK");
  }
  // The local string dies on return; initWithSources keeps its own copy for later rebuilds.
  initWithSources(ShaderSources::kPlainVertex, fragment.c_str());
  lookUpTexturedLocations("u_color", false);
  return this;
}

// The two variants are separate programs, each built on its first request. sharedInstance cannot
// serve here because it calls init, which returns null for this class.
TexturedShader* TexturedShader::instance(bool masked) {
  static QvRef<TexturedShader> unmaskedSlot;
  static QvRef<TexturedShader> maskedSlot;
  auto build = [](QvRef<TexturedShader>& slot, bool flag) {
    auto* shader = new TexturedShader();
    slot = shader->buildSources(flag);
    shader->release();
    return qvAutorelease(qvRetain(slot.get()));
  };
  if (masked) {
    static TexturedShader* shared = build(maskedSlot, true);
    return shared;
  }
  static TexturedShader* shared = build(unmaskedSlot, false);
  return shared;
}

ColoredTexturedShader* ColoredTexturedShader::init() {
  initWithSources(ShaderSources::kColorVertex, ShaderSources::kColoredTexturedFragment);
  lookUpTexturedLocations(nullptr, true);
  aColor = glGetAttribLocation(program, "a_color");
  return this;
}

ColoredTexturedShader* ColoredTexturedShader::instance() {
  static QvRef<ColoredTexturedShader> slot;
  static ColoredTexturedShader* shared = sharedInstance(slot);
  return shared;
}

// The fragment stage puts the glyph over its outline: luminance 0.5 with alpha 1 gives sumAlpha
// 0.5 + 1 × 0.5 = 1 and about half the tint's colour, so the outline comes out black.
FontShader* FontShader::init() {
  initWithSources(ShaderSources::kFontVertex, ShaderSources::kFontFragment);
  lookUpTexturedLocations("u_color", false);
  return this;
}

FontShader* FontShader::instance() {
  static QvRef<FontShader> slot;
  static FontShader* shared = sharedInstance(slot);
  return shared;
}

// Pairs the rippling vertex stage with the unmasked textured fragment. uTexCoord is the uniform
// with the texture region, not to be confused with the per-vertex aTexCoord.
WaterShader* WaterShader::init() {
  initWithSources(ShaderSources::kWaterVertex, ShaderSources::kTexturedFragment);
  aPosition = glGetAttribLocation(program, "a_position");
  aTexCoord = glGetAttribLocation(program, "a_texCoord");
  uTransform = glGetUniformLocation(program, "u_transform");
  uColor = glGetUniformLocation(program, "u_color");
  uTime = glGetUniformLocation(program, "u_time");
  uWaterLevel = glGetUniformLocation(program, "u_waterLevel");
  uTexture = glGetUniformLocation(program, "u_texture");
  uTexCoord = glGetUniformLocation(program, "u_texCoord");
  return this;
}

WaterShader* WaterShader::instance() {
  // Kept for the life of the process, outside every pool.
  static WaterShader* shared = [] {
    auto* shader = new WaterShader();
    return shader->init();
  }();
  return shared;
}

/*
 * Holds the GLSL ES texts that the shader kinds pair into programs. A vertex text and its fragment
 * text meet through varyings of the same name and type, and the init methods find attributes and
 * uniforms by name, so renaming one means changing both sides. Each text starts with its #version
 * line, which has to come before any other statement.
 */
#include "qvframework/gfx/Shader.h"

namespace ShaderSources {

// The constant 1 as third component lets the matrix's last column translate the point. It also
// gives z = 1 and w = 1 for the usual 2D matrices, so there is no perspective division to account
// for.
const char* const kPlainVertex =
    "#version 100\n"
    "attribute vec2 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "uniform   mat3 u_transform;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "const float one = 1.0;\n"
    "gl_Position = vec4(u_transform * vec3(a_position, one), one);\n"
    "v_texCoord = a_texCoord;\n"
    "}";

// The plain stage plus a colour per vertex, which GL interpolates across the triangle.
const char* const kColorVertex =
    "#version 100\n"
    "attribute vec2 a_position;\n"
    "attribute lowp vec4 a_color;\n"
    "attribute vec2 a_texCoord;\n"
    "uniform   mat3 u_transform;\n"
    "varying lowp vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "const float one = 1.0;\n"
    "gl_Position = vec4(u_transform * vec3(a_position, one), one);\n"
    "v_color = a_color;\n"
    "v_texCoord = a_texCoord;\n"
    "}";

const char* const kSolidFragment =
    "#version 100\n"
    "precision mediump float;\n"
    "uniform vec4 u_color;\n"
    "void main()\n"
    "{\n"
    "gl_FragColor = u_color;\n"
    "}";

// Only the type of v_color has to match the vertex stage; its precision may differ.
const char* const kColoredFragment =
    "#version 100\n"
    "precision mediump float;\n"
    "varying vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "gl_FragColor = v_color;\n"
    "}";

const char* const kColoredTexturedFragment =
    "#version 100\n"
    "precision mediump float;\n"
    "varying lowp vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main()\n"
    "{\n"
    "gl_FragColor = texture2D(u_texture,v_texCoord)*v_color;\n"
    "}";

const char* const kTexturedFragment =
    "#version 100\n"
    "precision mediump float;\n"
    "#define NO_MASK\n"
    "varying vec2 v_texCoord;\n"
    "uniform lowp vec4 u_color;\n"
    "uniform sampler2D u_texture;\n"
    "void main()\n"
    "{\n"
    "gl_FragColor = texture2D(u_texture,v_texCoord)*u_color;\n"
    "#ifdef MASK\n"
    "if (gl_FragColor.a < 0.04)\n"
    "discard;\n"
    "#endif\n"
    "}";

// Only the #version directive needs its own line; the rest may run on.
const char* const kFontVertex =
    "#version 100\n"
    "attribute vec2 a_position;attribute lowp vec4 a_color;attribute vec2 a_texCoord;uniform   mat3 u_transform;"
    "varying vec2 v_texCoord;void main(){const float one = 1.0;gl_Position = vec4(u_transform * vec3(a_position, one), "
    "one);v_texCoord = a_texCoord;}";

// Lines 6 to 14 are padded with spaces to 79 characters; every line ends with a line feed.
const char* const kFontFragment =
    "#version 100\n"
    "precision lowp float;\n"
    "varying vec2 v_texCoord;\n"
    "uniform lowp vec4 u_color;\n"
    "uniform sampler2D u_texture;\n"
    "                                                                               \n"
    "    void main()                                                                \n"
    "   {                                                                           \n"
    "       lowp vec4 color = texture2D(u_texture, v_texCoord);                     \n"
    "       float sumAlpha = color.r + color.a * (1.0 - color.r);                   \n"
    "       vec3 resColor = u_color.rgb * (color.r / (0.0001 + sumAlpha));          \n"
    "       float resAlpha = u_color.a * sumAlpha;                                  \n"
    "       gl_FragColor = vec4(resColor, resAlpha);                                \n"
    "   }                                                                           \n";

// Shifts texture coordinates, not positions, for vertices more than 50 units past the level: with
// u_waterLevel 200, those with y above 250. u_texCoord holds the region's origin in [0] and [1]
// and its size in [2] and [3]; the clamps keep the shifted coordinates inside it, away from
// neighbouring images. The last sine sets the strength by height, full at y = 96 and about zero at
// y = 192. The shift is computed per vertex, so the ripple is only as fine as the mesh.
const char* const kWaterVertex =
    "#version 100\n"
    "attribute vec4 a_position;attribute vec2 a_texCoord;uniform   mat3 u_transform;uniform float u_time;uniform float "
    "u_waterLevel;uniform vec4 u_texCoord;varying vec2 v_texCoord;\n"
    "#define M_PI 3.1415926\n"
    "void main(){vec2 coord = a_texCoord.xy;if((a_position.y - 50.) > u_waterLevel) {coord.x = clamp(coord.x + "
    "u_texCoord[2] * sin(a_position.y / 120.0 + u_time) * 0.004 * 0.0112 * sin(a_position.y * M_PI / (2.0*96.0)), "
    "u_texCoord[0], u_texCoord[2] + u_texCoord[0]);coord.y = clamp(coord.y + u_texCoord[3] * sin(a_position.x / 60. + "
    "u_time) * 0.0112 * sin(a_position.y * M_PI / (2.0*96.0)), u_texCoord[1], u_texCoord[3] + u_texCoord[1]);}"
    "gl_Position = vec4(u_transform * vec3(a_position.xy, 1.0), 1.0);v_texCoord = coord;}";

}  // namespace ShaderSources

#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/Quad.h"
#include "qvframework/gfx/RenderStateStack.h"

class ColoredTexturedShader;
class QvString;
class Texture2D;
class TexturedShader;

// The thin layer between the drawers and GL: every function reads the current transform (and,
// where said, the colour) of the render state when it is called and passes tightly packed float
// arrays from client memory, enabling exactly the attribute arrays it uses and disabling them
// again. Rendering thread only.

// GL's name for "no texture" in the engine.
constexpr GLuint kNoTexture = 0x10000;

// Solid shapes in the given colour (not multiplied by the current colour).
void drawPolygonOutline(const Vector* points, int32_t count, const RGBAColor& color);
void drawPolygon(const Vector* points, int32_t count, const RGBAColor& color, GLenum mode);
void drawPolygonFilledOutlined(const Vector* points, int32_t count, const RGBAColor& outline, const RGBAColor& fill);
void drawLine(float x1, float y1, float x2, float y2, const RGBAColor& color);
// In the current colour: filled as a fan, else as a line loop.
void drawRect(const Rect& rect, bool filled);
void drawRectOutline(float x, float y, float width, float height, const RGBAColor& color);
// Filled, in the colour multiplied into the current one.
void drawRectWithColor(float x, float y, float width, float height, const RGBAColor& color);
void drawCircle(float cx, float cy, float radius, int32_t segments, const RGBAColor& color);
// A fan of the outline points only (no centre vertex).
void drawSolidEllipse(float cx, float cy, float rx, float ry, int32_t segments, const RGBAColor& color);
void drawSolidCircle(float cx, float cy, float radius, int32_t segments, const RGBAColor& color);
void drawColoredPolygon(const Vector* points, const RGBAColor* colors, int32_t count, GLenum mode);

// Textured arrays tinted with the current colour.
void drawTexturedArrays(const Vector* positions, const Vector* texCoords, int32_t count, GLenum mode, GLuint texture,
                        TexturedShader* shader);
void drawTexturedArraysMasked(const Vector* positions, const Vector* texCoords, int32_t count, GLenum mode, GLuint texture,
                              bool masked);
// Per-vertex colours instead of the tint; a null shader means ColoredTexturedShader.
void drawColoredTexturedArrays(const Vector* positions, const RGBAColor* colors, const Vector* texCoords, int32_t count,
                               GLuint texture, GLenum mode, ColoredTexturedShader* shader);
void drawColoredTexturedTriangles(const Vector* positions, const RGBAColor* colors, const Vector* texCoords, int32_t count,
                                  GLuint texture, GLenum mode);

// One textured quad (two triangles), drawn at once or collected by the open quad batch.
void drawTexturedQuad(const Rect& texRect, const Rect& vertexRect, GLuint texture, bool masked);
void drawTexturedQuadCorners(const Rect& texRect, const Quad& vertexQuad, GLuint texture, bool masked);
// Quad -1 draws the whole texture.
void drawImageQuad(Texture2D* texture, int32_t quad, float x, float y);
// Repeats the quad over width × height from (x, y); the offsets shift the first row and column
// into the source. Edge tiles are cut, keeping their left and top part.
void drawTiledQuad(Texture2D* texture, int32_t quad, float x, float y, float width, float height, float offsetX,
                   float offsetY);

// Between these two every textured quad is transformed on the CPU and collected; the end draws
// them all in one call with the last quad's texture. Callers batch quads of one texture.
void beginQuadBatch();
void endQuadBatch();
bool isQuadBatching();

// Automatic batching, which the frame loop turns on around its draw: consecutive textured quads
// of one texture (unmasked, outside an explicit batch) are collected and go out as one draw when
// anything else is drawn, or the program, blend, scissor, render target or a texture changes,
// pixels are read back or the frame ends. What is drawn, and in which order, stays the same.
void beginAutoBatching();
void endAutoBatching();
// Draws the collected quads now. Code that changes GL state directly calls it first.
void flushQuadBatch();

// glScissor of a rectangle in design units; enabling the scissor test is the caller's task.
void setScissorRect(float x, float y, float width, float height);
// The words of the GL extension string, read once.
bool isGLExtensionSupported(const QvString* name);
bool isGLExtensionSupported(const char* name);
// The point at t of the Bézier curve of count control points, by repeated interpolation (de
// Casteljau); (0, 0) for fewer than two points.
Vector bezierPoint(const Vector* points, int32_t count, float t);
// The same curve at each of the m parameters ts, into out: the same points within float rounding
// (the ends exactly), at a cost linear in count per point where bezierPoint's is quadratic.
void bezierPoints(const Vector* points, int32_t count, const float* ts, int32_t m, Vector* out);

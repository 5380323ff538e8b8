#pragma once

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

// Every OpenGL call of the drawing helper and of the render state goes
// through this table, so that tests can record the calls without a context.
// The default entries forward to JUCE's loaded functions at call time (they
// exist only once a context has been created).
struct GLCallTable
{
    void (*Enable)(uint32_t cap);
    void (*Disable)(uint32_t cap);
    void (*Scissor)(int32_t x, int32_t y, int32_t w, int32_t h);
    void (*Viewport)(int32_t x, int32_t y, int32_t w, int32_t h);
    void (*Clear)(uint32_t mask);
    void (*UseProgram)(uint32_t program);
    void (*Begin)(uint32_t mode);
    void (*End)();
    void (*Vertex2f)(float x, float y);
    void (*TexCoord2f)(float s, float t);
    void (*Color4f)(float r, float g, float b, float a);
    void (*Ortho)(double l, double r, double b, double t, double n, double f);
    void (*BindTexture)(uint32_t target, uint32_t texture);
    void (*ActiveTexture)(uint32_t unit);
    void (*PushMatrix)();
    void (*PopMatrix)();
    void (*LoadIdentity)();
    void (*MatrixMode)(uint32_t mode);
    void (*BlendFunc)(uint32_t src, uint32_t dst);
    void (*BindFramebuffer)(uint32_t target, uint32_t framebuffer);
    void (*TexParameteri)(uint32_t target, uint32_t name, int32_t value);
    void (*TexImage2D)(uint32_t target, int32_t level, int32_t internalFormat, int32_t w, int32_t h,
                       int32_t border, uint32_t format, uint32_t type, const void* pixels);
    void (*FramebufferTexture2D)(uint32_t target, uint32_t attachment, uint32_t texTarget, uint32_t texture,
                                 int32_t level);
    void (*PixelStorei)(uint32_t name, int32_t value);
    void (*ReadPixels)(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t format, uint32_t type,
                       void* pixels);
    const uint8_t* (*GetString)(uint32_t name);
    void (*GenTextures)(int32_t n, uint32_t* textures);
    void (*DeleteTextures)(int32_t n, const uint32_t* textures);
    void (*GenFramebuffers)(int32_t n, uint32_t* framebuffers);
    void (*DeleteFramebuffers)(int32_t n, const uint32_t* framebuffers);
};

// The table in use.
const GLCallTable& GL();
// Installs another table (kept by pointer; nullptr goes back to the default).
void SetGLCallTable(const GLCallTable* table);
const GLCallTable& DefaultGLCallTable();
// Every call does nothing: a start for tables that count a few calls.
const GLCallTable& NoOpGLCallTable();

} // namespace Vantrel::JuceVantrelLib

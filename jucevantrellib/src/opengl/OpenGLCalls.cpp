/*
 * Holds the pointer to the OpenGL call table in use, and the two ready-made tables it can point
 * at. Drawing code asks GL() for the table and calls through its entries, so SetGLCallTable can
 * redirect those calls without touching the drawing code. The pointer is the one piece of mutable
 * state here. It is atomic, so it can be swapped on one thread while another reads it.
 */
#include "opengl/OpenGLCalls.h"

#include <atomic>

#if CORVANA_WITH_OPENGL
#include <juce_opengl/juce_opengl.h>
#endif

namespace Vantrel::JuceVantrelLib
{

namespace
{

// A table whose every call does nothing.
const GLCallTable kNoOp{
    [](uint32_t) {},
    [](uint32_t) {},
    [](int32_t, int32_t, int32_t, int32_t) {},
    [](int32_t, int32_t, int32_t, int32_t) {},
    [](uint32_t) {},
    [](uint32_t) {},
    [](uint32_t) {},
    []() {},
    [](float, float) {},
    [](float, float) {},
    [](float, float, float, float) {},
    [](double, double, double, double, double, double) {},
    [](uint32_t, uint32_t) {},
    [](uint32_t) {},
    []() {},
    []() {},
    []() {},
    [](uint32_t) {},
    [](uint32_t, uint32_t) {},
    [](uint32_t, uint32_t) {},
    [](uint32_t, uint32_t, int32_t) {},
    [](uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, const void*) {},
    [](uint32_t, uint32_t, uint32_t, uint32_t, int32_t) {},
    [](uint32_t, int32_t) {},
    [](int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, void*) {},
    [](uint32_t) -> const uint8_t* { return nullptr; },
    [](int32_t n, uint32_t* textures)
    {
        // Zeroed ids give the caller a defined result. OpenGLImageTexture::Load then still sees id
        // 0, OpenGL's "no texture", and takes its creation path again on the next call.
        for (int32_t i = 0; i < n; ++i)
        {
            textures[i] = 0;
        }
    },
    [](int32_t, const uint32_t*) {},
    [](int32_t n, uint32_t* framebuffers)
    {
        // As with textures, the caller's array never stays uninitialised; 0 names the default
        // framebuffer.
        for (int32_t i = 0; i < n; ++i)
        {
            framebuffers[i] = 0;
        }
    },
    [](int32_t, const uint32_t*) {},
};

#if CORVANA_WITH_OPENGL
using namespace juce::gl;

// The entries are matched to GLCallTable by position alone. Swapping two with the same signature,
// such as Enable and Disable, still compiles, so keep this list, kNoOp and the struct in the same
// order.
const GLCallTable kDefault{
    [](uint32_t cap) { glEnable(cap); },
    [](uint32_t cap) { glDisable(cap); },
    [](int32_t x, int32_t y, int32_t w, int32_t h) { glScissor(x, y, w, h); },
    [](int32_t x, int32_t y, int32_t w, int32_t h) { glViewport(x, y, w, h); },
    [](uint32_t mask) { glClear(mask); },
    [](uint32_t program) { glUseProgram(program); },
    [](uint32_t mode) { glBegin(mode); },
    []() { glEnd(); },
    [](float x, float y) { glVertex2f(x, y); },
    [](float s, float t) { glTexCoord2f(s, t); },
    [](float r, float g, float b, float a) { glColor4f(r, g, b, a); },
    [](double l, double r, double b, double t, double n, double f) { glOrtho(l, r, b, t, n, f); },
    [](uint32_t target, uint32_t texture) { glBindTexture(target, texture); },
    [](uint32_t unit) { glActiveTexture(unit); },
    []() { glPushMatrix(); },
    []() { glPopMatrix(); },
    []() { glLoadIdentity(); },
    [](uint32_t mode) { glMatrixMode(mode); },
    [](uint32_t src, uint32_t dst) { glBlendFunc(src, dst); },
    [](uint32_t target, uint32_t fb) { glBindFramebuffer(target, fb); },
    [](uint32_t target, uint32_t name, int32_t value) { glTexParameteri(target, name, value); },
    [](uint32_t target, int32_t level, int32_t internalFormat, int32_t w, int32_t h, int32_t border,
       uint32_t format, uint32_t type, const void* pixels)
    { glTexImage2D(target, level, internalFormat, w, h, border, format, type, pixels); },
    [](uint32_t target, uint32_t attachment, uint32_t texTarget, uint32_t texture, int32_t level)
    { glFramebufferTexture2D(target, attachment, texTarget, texture, level); },
    [](uint32_t name, int32_t value) { glPixelStorei(name, value); },
    [](int32_t x, int32_t y, int32_t w, int32_t h, uint32_t format, uint32_t type, void* pixels)
    { glReadPixels(x, y, w, h, format, type, pixels); },
    [](uint32_t name) -> const uint8_t* { return glGetString(name); },
    [](int32_t n, uint32_t* textures) { glGenTextures(n, textures); },
    [](int32_t n, const uint32_t* textures) { glDeleteTextures(n, textures); },
    [](int32_t n, uint32_t* framebuffers) { glGenFramebuffers(n, framebuffers); },
    [](int32_t n, const uint32_t* framebuffers) { glDeleteFramebuffers(n, framebuffers); },
};
#else
// Without OpenGL every call does nothing.
const GLCallTable& kDefault = kNoOp;
#endif

// Never null: it starts at the default table, and SetGLCallTable replaces nullptr with that same
// table. GL() can therefore dereference it unchecked.
std::atomic<const GLCallTable*> gTable{&kDefault};

} // namespace

const GLCallTable& GL()
{
    return *gTable.load(std::memory_order_acquire);
}

// The table must outlive its use. A caller that already holds a reference from GL(), as DrawRing
// does for its whole run, goes on using the earlier table after a swap.
void SetGLCallTable(const GLCallTable* table)
{
    // Release pairs with the acquire in GL(): a thread that sees the new pointer also sees the
    // entries written before this store.
    gTable.store(table != nullptr ? table : &kDefault, std::memory_order_release);
}

const GLCallTable& NoOpGLCallTable()
{
    return kNoOp;
}

// In a build without OpenGL this is the same object as NoOpGLCallTable().
const GLCallTable& DefaultGLCallTable()
{
    return kDefault;
}

} // namespace Vantrel::JuceVantrelLib

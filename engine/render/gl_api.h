/*
 * Declares the GL functions as pointers in a namespace of their own, together with the calls that
 * fill them and follow the context's life. One macro list drives both the declarations here and
 * the loading, so the two cannot drift apart. GL_GLES_PROTOTYPES is set to 0 before the GL headers
 * so that they supply types and constants without function prototypes, and callers go through the
 * pointers instead. The order of use is: create a context and make it current, call
 * loadFunctions(), then call GL. Code that owns GL objects stores contextGeneration() when it
 * makes them and asks contextAlive() before deleting them.
 */
#pragma once
// OpenGL ES 2.0 entry points, loaded through SDL at context creation so the same code runs on an EGL
// (ES) context and on a desktop GL 2.1 fallback context. Only engine/render includes this.
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>

namespace vel::gl {

// The list of entry points, applied to whatever macro is passed as X. The first argument is the GL
// name without its "gl" prefix, which the loader puts back to look the function up. The second is
// the pointer type; the loader casts to it without any check, so it must belong to that same
// function. A new line here both declares and loads a function, but also makes it required:
// loadFunctions() returns false on a context that lacks it. Each line except the last needs its
// trailing backslash.
#define VEL_GL_FUNCTIONS(X)                                                   \
  X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                                    \
  X(AttachShader, PFNGLATTACHSHADERPROC)                                      \
  X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                          \
  X(BindBuffer, PFNGLBINDBUFFERPROC)                                          \
  X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                \
  X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                              \
  X(BindTexture, PFNGLBINDTEXTUREPROC)                                        \
  X(BlendFunc, PFNGLBLENDFUNCPROC)                                            \
  X(BufferData, PFNGLBUFFERDATAPROC)                                          \
  X(BufferSubData, PFNGLBUFFERSUBDATAPROC)                                    \
  X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                  \
  X(Clear, PFNGLCLEARPROC)                                                    \
  X(ClearColor, PFNGLCLEARCOLORPROC)                                          \
  X(ClearStencil, PFNGLCLEARSTENCILPROC)                                      \
  X(ColorMask, PFNGLCOLORMASKPROC)                                            \
  X(CompileShader, PFNGLCOMPILESHADERPROC)                                    \
  X(CopyTexImage2D, PFNGLCOPYTEXIMAGE2DPROC)                                  \
  X(CopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC)                            \
  X(CreateProgram, PFNGLCREATEPROGRAMPROC)                                    \
  X(CreateShader, PFNGLCREATESHADERPROC)                                      \
  X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                                    \
  X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                          \
  X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                                    \
  X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                        \
  X(DeleteShader, PFNGLDELETESHADERPROC)                                      \
  X(DeleteTextures, PFNGLDELETETEXTURESPROC)                                  \
  X(DepthMask, PFNGLDEPTHMASKPROC)                                            \
  X(Disable, PFNGLDISABLEPROC)                                                \
  X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)              \
  X(DrawArrays, PFNGLDRAWARRAYSPROC)                                          \
  X(DrawElements, PFNGLDRAWELEMENTSPROC)                                      \
  X(Enable, PFNGLENABLEPROC)                                                  \
  X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                \
  X(Finish, PFNGLFINISHPROC)                                                  \
  X(Flush, PFNGLFLUSHPROC)                                                    \
  X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                \
  X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                      \
  X(GenBuffers, PFNGLGENBUFFERSPROC)                                          \
  X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                \
  X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                              \
  X(GenTextures, PFNGLGENTEXTURESPROC)                                        \
  X(GetAttribLocation, PFNGLGETATTRIBLOCATIONPROC)                            \
  X(GetError, PFNGLGETERRORPROC)                                              \
  X(GetIntegerv, PFNGLGETINTEGERVPROC)                                        \
  X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                            \
  X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                                      \
  X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                              \
  X(GetShaderiv, PFNGLGETSHADERIVPROC)                                        \
  X(GetString, PFNGLGETSTRINGPROC)                                            \
  X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                          \
  X(LinkProgram, PFNGLLINKPROGRAMPROC)                                        \
  X(PixelStorei, PFNGLPIXELSTOREIPROC)                                        \
  X(ReadPixels, PFNGLREADPIXELSPROC)                                          \
  X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                        \
  X(Scissor, PFNGLSCISSORPROC)                                                \
  X(ShaderSource, PFNGLSHADERSOURCEPROC)                                      \
  X(StencilFunc, PFNGLSTENCILFUNCPROC)                                        \
  X(StencilMask, PFNGLSTENCILMASKPROC)                                        \
  X(StencilOp, PFNGLSTENCILOPPROC)                                            \
  X(TexImage2D, PFNGLTEXIMAGE2DPROC)                                          \
  X(TexParameteri, PFNGLTEXPARAMETERIPROC)                                    \
  X(TexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                    \
  X(Uniform1f, PFNGLUNIFORM1FPROC)                                            \
  X(Uniform1i, PFNGLUNIFORM1IPROC)                                            \
  X(Uniform4f, PFNGLUNIFORM4FPROC)                                            \
  X(UseProgram, PFNGLUSEPROGRAMPROC)                                          \
  X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                        \
  X(Viewport, PFNGLVIEWPORTPROC)

// X(Clear, PFNGLCLEARPROC) becomes "inline PFNGLCLEARPROC Clear = nullptr;", used as
// gl::Clear(...). Being inline, each pointer is one variable shared by all files that include this
// header, so a single load serves them all.
#define VEL_GL_DECLARE(name, type) inline type name = nullptr;
// The pointers stay null until loadFunctions() runs, and calling one before that is a call through
// a null pointer.
VEL_GL_FUNCTIONS(VEL_GL_DECLARE)
#undef VEL_GL_DECLARE

// Fills the pointers from the current context; false (and a log line) when one is missing.
bool loadFunctions();

// Bumped whenever a context is created or destroyed. GL objects remember the generation they were
// made in and skip their deletes once that context is gone (e.g. a texture outliving the window).
uint64_t contextGeneration();
// True only while a context exists and the number is the current one. Suppose a texture is made in
// generation 1: destroying the context moves the counter to 2, creating the next one moves it to
// 3, and the texture's 1 still gives false. Its old id is therefore not deleted in the new
// context, where the same id may belong to another object.
bool contextAlive(uint64_t generation);
// Must come before any GL object of the new context is made; an object that stored the earlier
// number would be taken for one whose context is gone.
void noteContextCreated();
// From here on contextAlive() is false for every number, including the one contextGeneration() now
// returns, until the next context is noted. Objects that should still delete their GL side have to
// do so before this call.
void noteContextDestroyed();

// Needs a current context and loaded functions; without the GetString pointer, or when GL returns
// no list, the answer is false. The name is compared whole and case-sensitively, including its
// "GL_" prefix.
bool hasExtension(const char* name);

}  // namespace vel::gl

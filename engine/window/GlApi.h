/*
 * Declares the OpenGL function pointers the renderer calls, all generated from one macro list of
 * type and name pairs. The list is expanded once here into extern declarations, once in GlApi.cpp
 * into the pointers themselves, which start as null, and once inside load(), which looks each name
 * up through SDL and stores the address. Code that uses the gl namespace then writes plain OpenGL
 * calls, and each goes through its pointer. So a context must be current and load() must have
 * returned true before the first such call; until then the call would go through a null pointer.
 */
#pragma once
// The OpenGL 3.3 core functions the window backend draws with, loaded from the context by name.
#include <GL/glcorearb.h>

// The argument X is itself a macro that takes a function pointer type from glcorearb.h and a
// function name, and the list applies it to each pair. For example X(PFNGLCLEARPROC, glClear)
// turns into an extern declaration of glClear here, into a definition set to nullptr in GlApi.cpp,
// and into a lookup of the string "glClear" in load(). To use another function, add one pair: the
// name must be spelled exactly as OpenGL spells it, because the lookup string is made from it, and
// each line but the last needs its closing backslash, or the macro ends early.
#define HM_GL_FUNCTIONS(X)                                                                                       \
    X(PFNGLVIEWPORTPROC, glViewport)                                                                             \
    X(PFNGLSCISSORPROC, glScissor)                                                                               \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                         \
    X(PFNGLCLEARPROC, glClear)                                                                                   \
    X(PFNGLENABLEPROC, glEnable)                                                                                 \
    X(PFNGLDISABLEPROC, glDisable)                                                                               \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                                           \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                           \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                                           \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                           \
    X(PFNGLCULLFACEPROC, glCullFace)                                                                             \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                                           \
    X(PFNGLGETERRORPROC, glGetError)                                                                             \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                           \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                       \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                                         \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                         \
    X(PFNGLFINISHPROC, glFinish)                                                                                 \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                       \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                                 \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                       \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                         \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                                   \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                                   \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                         \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                                   \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                         \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                         \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                         \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                       \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                         \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                                                     \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                     \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                     \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                                   \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                       \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                             \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                     \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                                   \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                     \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                       \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                           \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                                   \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                         \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                           \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv)                                                                         \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                           \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv)                                                                         \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                           \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                           \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                                         \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                           \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                         \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                                                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                             \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                                       \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                         \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                                 \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                               \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                               \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                             \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                       \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                             \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)

namespace engine::window::gl {

// Without extern, each source file that includes this header would define its own pointers, and
// the program would fail to link on duplicate names. The names sit in engine::window::gl, so they
// are ordinary variables of that namespace spelled like the OpenGL functions; glcorearb.h declares
// real functions of the same names only when GL_GLEXT_PROTOTYPES is defined. Inside
// engine::window, a using directive for gl is enough for an unqualified glClear to find the
// pointer declared here. The types come from the header as well, so a call is checked against the
// parameters OpenGL gives the function.
#define HM_GL_DECLARE(type, name) extern type name;
// No semicolon follows, since each expanded entry brings its own. The variables are shared by the
// whole process, so a second load() overwrites them for all callers, and they have to suit
// whichever context is current when a call is made. load() walks the list from the top and stops
// at the first name it cannot find: if glFinish were absent, the entries from glViewport to
// glReadBuffer would be set, glFinish would be null, and the ones after it would keep what they
// held before. A false result therefore means that the list may be only partly filled.
HM_GL_FUNCTIONS(HM_GL_DECLARE)
#undef HM_GL_DECLARE

/// Loads every function above from the current context; false (with the first missing name) when one is absent.
bool load(const char** missing);

}  // namespace engine::window::gl

#pragma once

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/vec4.hpp>

namespace Corvel::Testing
{

/// A framebuffer (colour and depth) of the given size in a GL 3.3 core context, for pixel tests on
/// the offscreen video driver. All instances share one hidden window and context that live for the
/// whole test run: creating and dropping contexts again and again leaks inside the software driver.
class OffscreenGl
{
public:
    OffscreenGl(int width, int height)
    {
        if (!MakeCurrent())
        {
            return;
        }
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glGenTextures(1, &m_colour);
        glBindTexture(GL_TEXTURE_2D, m_colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glViewport(0, 0, width, height);
    }
    ~OffscreenGl()
    {
        if (m_framebuffer != 0)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &m_framebuffer);
            glDeleteTextures(1, &m_colour);
            glDeleteRenderbuffers(1, &m_depth);
        }
    }
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool ready() const { return m_ready; }
    void Clear(const glm::vec4& colour)
    {
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    /// The pixel at (x, y) from the bottom-left, 0..1 per channel.
    glm::vec4 ReadPixel(int x, int y) const
    {
        unsigned char rgba[4] = {};
        glFinish();
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return glm::vec4(rgba[0], rgba[1], rgba[2], rgba[3]) / 255.0f;
    }

private:
    static bool MakeCurrent()
    {
        static SDL_Window* window = nullptr;
        static SDL_GLContext context = nullptr;
        if (context == nullptr)
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            {
                return false;
            }
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            window = SDL_CreateWindow("tests", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
            if (context == nullptr)
            {
                return false;
            }
        }
        return SDL_GL_MakeCurrent(window, context) == 0;
    }

    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depth = 0;
    bool m_ready = false;
};

} // namespace Corvel::Testing

/*
 * Grabs the pixels currently on screen inside a rectangle, with one implementation chosen at
 * compile time. Under Windows the area is copied through GDI into a bitmap and then pixel by pixel
 * into a JUCE image. Elsewhere an external program writes the whole root window to a temporary
 * PNG, which is loaded and cropped.
 */
#include "ScreenCapture.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace orvane::test
{
#if JUCE_WINDOWS
juce::Image captureScreen (juce::Rectangle<int> area)
{
    const auto screen = juce::Rectangle<int> (GetSystemMetrics (SM_XVIRTUALSCREEN),
                                              GetSystemMetrics (SM_YVIRTUALSCREEN),
                                              GetSystemMetrics (SM_CXVIRTUALSCREEN),
                                              GetSystemMetrics (SM_CYVIRTUALSCREEN));
    // Virtual-screen coordinates can be negative, when a monitor sits left of or above the primary
    // one. A partly visible area yields a smaller image.
    area = area.getIntersection (screen);
    if (area.isEmpty())
        return {};

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = area.getWidth();
    info.bmiHeader.biHeight = -area.getHeight(); // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    const auto screenDC = GetDC (nullptr);
    const auto memoryDC = CreateCompatibleDC (screenDC);
    void* bits = nullptr;
    const auto bitmap = CreateDIBSection (screenDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;

    if (bitmap != nullptr)
    {
        const auto previous = SelectObject (memoryDC, bitmap);
        if (BitBlt (memoryDC, 0, 0, area.getWidth(), area.getHeight(), screenDC, area.getX(), area.getY(), SRCCOPY | CAPTUREBLT))
        {
            // GDI may batch calls, so the copy must be finished before bits is read directly.
            GdiFlush();
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            const auto* rows = static_cast<const juce::uint8*> (bits);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    // Rows of 32-bit pixels need no padding: at width 10, pixel (3, 2) starts at
                    // byte (2 * 10 + 3) * 4 = 92.
                    const auto* p = rows + ((size_t) y * (size_t) area.getWidth() + (size_t) x) * 4; // B, G, R, unused
                    image.setPixelAt (x, y, juce::Colour (p[2], p[1], p[0]));
                }
        }
        // A bitmap cannot be deleted while still selected into a DC.
        SelectObject (memoryDC, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (memoryDC);
    ReleaseDC (nullptr, screenDC);
    return image;
}
#else
juce::Image captureScreen (juce::Rectangle<int> area)
{
    const auto root = juce::File::createTempFile (".png");
    juce::ChildProcess import;
    if (!import.start (juce::StringArray{"import", "-window", "root", root.getFullPathName()}))
        return {};
    import.waitForProcessToFinish (20000);
    // A missing or unreadable file gives an invalid image, caught below after the file is deleted.
    const auto image = juce::ImageFileFormat::loadFrom (root);
    root.deleteFile();
    if (!image.isValid())
        return {};
    return image.getClippedImage (area.getIntersection (image.getBounds()));
}
#endif
} // namespace orvane::test

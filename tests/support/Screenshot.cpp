#include "support/Screenshot.h"

namespace tk7test
{
juce::File ScreenshotFolder()
{
    auto env = juce::SystemStats::getEnvironmentVariable ("TK7_BINARY_DIR", {});
    auto base = env.isNotEmpty() ? juce::File (env) : juce::File::getCurrentWorkingDirectory();
    auto folder = base.getChildFile ("screenshots");
    folder.createDirectory();
    return folder;
}

namespace
{
void WritePng (const juce::Image& image, const juce::String& name)
{
    auto file = ScreenshotFolder().getChildFile (name + ".png");
    auto temp = file.getSiblingFile (file.getFileName() + ".tmp");
    temp.deleteFile();
    {
        juce::FileOutputStream out (temp);
        if (! out.openedOk())
            return;
        juce::PNGImageFormat png;
        png.writeImageToStream (image, out);
    }
    temp.moveFileTo (file);
}
} // namespace

juce::Image SaveScreenshot (juce::Component& component, const juce::String& name, float scale, juce::Colour background)
{
    const int w = juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale));
    const int h = juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale));
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
    }
    WritePng (image, name);
    return image;
}

juce::Image SaveGallery (const juce::Array<juce::Component*>& components, const juce::StringArray& captions,
                         const juce::String& name, int columns, float scale, juce::Colour background)
{
    constexpr int pad = 12, captionHeight = 16;
    columns = juce::jmax (1, columns);
    int cellW = 1, cellH = 1;
    for (auto* c : components)
        if (c != nullptr)
        {
            cellW = juce::jmax (cellW, c->getWidth());
            cellH = juce::jmax (cellH, c->getHeight());
        }
    const int rows = (components.size() + columns - 1) / columns;
    const int w = juce::roundToInt ((float) (columns * (cellW + pad) + pad) * scale);
    const int h = juce::roundToInt ((float) (juce::jmax (1, rows) * (cellH + captionHeight + pad) + pad) * scale);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        for (int i = 0; i < components.size(); ++i)
        {
            auto* c = components[i];
            const int x = pad + (i % columns) * (cellW + pad);
            const int y = pad + (i / columns) * (cellH + captionHeight + pad);
            if (c != nullptr)
            {
                juce::Graphics::ScopedSaveState save (g);
                g.setOrigin (x, y);
                g.reduceClipRegion (0, 0, c->getWidth(), c->getHeight()); // a fillAll stays in its cell
                c->paintEntireComponent (g, false);
            }
            g.setColour (juce::Colour (0xFFB8BCC4));
            g.setFont (11.0f);
            g.drawText (captions[i], x, y + cellH + 2, cellW, captionHeight - 2, juce::Justification::centredLeft, true);
        }
    }
    WritePng (image, name);
    return image;
}
} // namespace tk7test

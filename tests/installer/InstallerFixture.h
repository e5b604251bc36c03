#pragma once

#include "BinaryImages.h"
#include "TestEnvironment.h"

#include <InstallPaths.h>
#include <InstallPlan.h>
#include <ModuleCheck.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <initializer_list>

#include <sys/stat.h>

namespace orvane::installer::test
{
inline bool isExecutable (const juce::File& f)
{
    struct stat info;
    return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

/** Sets an environment variable for a scope (unset when value is null). */
class ScopedEnv
{
public:
    ScopedEnv (const char* nameIn, const char* value)
        : name (nameIn)
    {
        if (const char* old = std::getenv (name))
            previous = juce::String (old), hadPrevious = true;
        orvane::test::setEnvironmentVariable (name, value);
    }
    ~ScopedEnv() { orvane::test::setEnvironmentVariable (name, hadPrevious ? previous.toRawUTF8() : nullptr); }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // below do.
    const char* name;
    juce::String previous;
    bool hadPrevious = false;
};

/** Whether this process may make symbolic links: always on Linux; on Windows
    only with the privilege for it (or developer mode), and never under wine. */
inline bool canMakeSymbolicLinks()
{
#if JUCE_WINDOWS
    const auto target = juce::File::createTempFile ("target");
    const auto link = juce::File::createTempFile ("link");
    target.create();
    const auto made = target.createSymbolicLink (link, true);
    link.deleteFile();
    target.deleteFile();
    return made;
#else
    return true;
#endif
}

/** A temporary download folder and two destination folders reached through
    CommonProgramFiles and ProgramFiles. */
class InstallFixture : public ::testing::Test
{
protected:
    // Declaration order matters from here on: root comes from temp, the folders from root, and the
    // two variables are set from folder paths that must already be built.
    juce::TemporaryFile temp;
    juce::File root = temp.getFile();
    juce::File download = root.getChildFile ("download");
    juce::File common = root.getChildFile ("common");
    juce::File programs = root.getChildFile ("programs");
    ScopedEnv commonEnv{"CommonProgramFiles", common.getFullPathName().toRawUTF8()};
    ScopedEnv programsEnv{"ProgramFiles", programs.getFullPathName().toRawUTF8()};

    // Creating download also creates root, but common and programs stay absent, so tests can check
    // that nothing was installed.
    void SetUp() override { ASSERT_TRUE (download.createDirectory().wasOk()); }
    void TearDown() override { root.deleteRecursively(); }

    /** A bundle folder in download/VST3 with this platform's module, a file
        holding content and a nested file. */
    juce::File addBundle (const juce::String& name, const juce::String& content = "binary")
    {
        const auto bundle = download.getChildFile ("VST3").getChildFile (name);
        bundle.getChildFile ("Contents/x86_64-linux/plugin.so").create();
        bundle.getChildFile ("Contents/x86_64-linux/plugin.so").replaceWithText (content);
        bundle.getChildFile ("Contents/Resources/moduleinfo.json").create();
        const auto module = moduleOfBundle (bundle);
        module.create();
        module.replaceWithData (BinaryImage::module().getData(), BinaryImage::module().getSize());
        return bundle;
    }

    /** A program of this platform with text after its image. */
    static juce::MemoryBlock applicationImage (const juce::String& text = "application")
    {
        auto image = BinaryImage::program();
        image.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return image;
    }

    /** Replaces f with exactly these bytes, none included. */
    static bool write (const juce::File& f, const juce::MemoryBlock& content)
    {
        f.deleteFile();
        return f.create().wasOk() && (content.isEmpty() || f.appendData (content.getData(), content.getSize()));
    }

    static bool holds (const juce::File& f, const juce::MemoryBlock& content)
    {
        juce::MemoryBlock data;
        return f.loadFileAsData (data) && data == content;
    }

    /** The standalone application beside the installer ("TAMSEL.exe" on Windows). */
    juce::File addApplication()
    {
        const auto app = download.getChildFile (applicationFileName());
        const auto image = applicationImage();
        app.replaceWithData (image.getData(), image.getSize());
        app.setExecutePermission (true);
        return app;
    }

    juce::File vst3Destination() const { return common.getChildFile ("VST3"); }
    juce::File appDestination() const { return programs.getChildFile ("ORVANE"); }

    /** All twelve products' bundles. */
    void addAllBundles()
    {
        for (const auto& product : productTable())
        {
            auto name = juce::String (product.displayName);
            addBundle ("ORVANE " + name + ".vst3");
        }
    }
};
} // namespace orvane::installer::test

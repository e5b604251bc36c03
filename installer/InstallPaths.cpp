#include "InstallPaths.h"

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace orvane::installer
{
namespace
{
juce::String environment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

// The folder an environment variable names, else the Windows default there
// and nothing elsewhere. A relative value (which juce::File cannot hold) is
// treated as unset rather than resolved against wherever the installer runs.
juce::File folderFromEnvironment (const char* name, const juce::String& windowsDefault)
{
    const auto value = environment (name);
    if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
        return juce::File (value);
#if JUCE_WINDOWS
    return juce::File (windowsDefault);
#else
    juce::ignoreUnused (windowsDefault);
    return {};
#endif
}
} // namespace

juce::File installerFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

juce::File vst3InstallFolder()
{
    const auto common = folderFromEnvironment ("CommonProgramFiles", "C:\\Program Files\\Common Files");
    if (common != juce::File())
        return common.getChildFile ("VST3");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
}

juce::File applicationInstallFolder()
{
    const auto programs = folderFromEnvironment ("ProgramFiles", "C:\\Program Files");
    if (programs != juce::File())
        return programs.getChildFile ("ORVANE");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/ORVANE");
}

juce::String applicationFileName()
{
#if JUCE_WINDOWS
    return "TAMSEL.exe";
#else
    return "TAMSEL";
#endif
}

bool copyFileKeepingMode (const juce::File& from, const juce::File& to)
{
    if (!from.copyFileTo (to))
        return false;
#if !JUCE_WINDOWS
    // Permission bits only: a set-user-id bit from a download must not survive
    // a copy made with administrator rights.
    struct stat info;
    if (::stat (from.getFullPathName().toRawUTF8(), &info) == 0)
        ::chmod (to.getFullPathName().toRawUTF8(), info.st_mode & 0777);
#endif
    return true;
}
} // namespace orvane::installer

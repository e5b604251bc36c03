#include "InstallPlan.h"

#include "InstallPaths.h"

#include <algorithm>

namespace orvane::installer
{
const std::array<ProductInfo, numProducts>& productTable()
{
    static const std::array<ProductInfo, numProducts> table{{
        {"nubrel", "Nubrel", 0xFFFF1F8F},
        {"krevin", "Krevin", 0xFF57C22A},
        {"lunvik", "Lunvik", 0xFFF2B35E},
        {"doskel", "Doskel", 0xFFFF7A00},
        {"jaskow", "Jaskow", 0xFF1F5BFF},
        {"hobrin", "Hobrin", 0xFFFF3B5C},
        {"marnet", "Marnet", 0xFFFFD400},
        {"yarrel", "Yarrel", 0xFF6A1FE0},
        {"vorrin", "Vorrin", 0xFFFF9AD5},
        {"pirrow", "Pirrow", 0xFF3ED16B},
        {"wendro", "Wendro", 0xFF9B5CFF},
        {"tamsel", "Tamsel", 0xFF9FE03A},
    }};
    return table;
}

namespace
{
int productIndexOf (const juce::String& slug)
{
    const auto& table = productTable();
    for (int i = 0; i < numProducts; ++i)
        if (slug == table[(size_t) i].slug)
            return i;
    return -1;
}

// A name taken from a listing must stay one entry inside the folder it is
// copied into.
bool isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf ("/\\") && !juce::File::isAbsolutePath (name);
}

bool copyTree (const juce::File& from, const juce::File& to)
{
    if (!to.createDirectory().wasOk() || !to.isDirectory())
        return false;

    const auto entries = from.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    // Links are not followed: they could reach outside the download.
    for (const auto& f : entries)
        if (!f.isSymbolicLink() && !f.isDirectory())
            if (!isPlainName (f.getFileName()) || !copyFileKeepingMode (f, to.getChildFile (f.getFileName())))
                return false;
    for (const auto& f : entries)
        if (!f.isSymbolicLink() && f.isDirectory())
            if (!isPlainName (f.getFileName()) || !copyTree (f, to.getChildFile (f.getFileName())))
                return false;
    return true;
}

bool entryExists (const juce::File& f)
{
    return f.exists() || f.isSymbolicLink();
}

// A link is removed, never what it points to.
bool removeEntry (const juce::File& f)
{
    if (f.isDirectory() && !f.isSymbolicLink())
        f.deleteRecursively (false);
    else
        f.deleteFile();
    return !entryExists (f);
}

// Where a new or an old copy waits beside the target. A leftover of an earlier
// run that ended before its clean-up is removed first where it can be.
juce::File besideTarget (const juce::File& target, const char* suffix)
{
    const auto name = target.getFileName() + suffix;
    const auto folder = target.getParentDirectory();
    auto f = folder.getChildFile (name);
    if (entryExists (f))
        removeEntry (f);
    for (int i = 2; entryExists (f); ++i)
        f = folder.getChildFile (name + "-" + juce::String (i));
    return f;
}
} // namespace

juce::String productSlugOf (const juce::File& file)
{
    auto name = file.getFileNameWithoutExtension().trim();
    if (name.startsWithIgnoreCase ("ORVANE "))
        name = name.substring (7);
    return name.toLowerCase().replaceCharacter (' ', '-');
}

void addToPlan (InstallPlan& plan, const juce::File& source, const juce::File& destination)
{
    const auto index = productIndexOf (productSlugOf (source));
    if (index < 0)
        return;
    for (auto& group : plan)
    {
        if (group.productIndex == index)
        {
            group.items.push_back ({source, destination});
            return;
        }
    }
    plan.push_back ({index, {{source, destination}}});
}

InstallPlan findPlugins (const juce::File& folder, juce::Array<juce::File>* skippedLinks)
{
    const auto skip = [skippedLinks] (const juce::File& link)
    {
        if (skippedLinks != nullptr)
            skippedLinks->add (link);
    };

    InstallPlan plan;
    const auto vst3Destination = vst3InstallFolder();
    const auto bundles = folder.getChildFile ("VST3");
    if (bundles.isDirectory() && bundles.isSymbolicLink())
        skip (bundles);
    else if (bundles.isDirectory())
        for (const auto& bundle : bundles.findChildFiles (juce::File::findDirectories, false, "*.vst3", juce::File::FollowSymlinks::no))
        {
            if (!bundle.isSymbolicLink())
                addToPlan (plan, bundle, vst3Destination);
            else if (productIndexOf (productSlugOf (bundle)) >= 0)
                skip (bundle);
        }

    const auto application = folder.getChildFile (applicationFileName());
    if (application.existsAsFile() && application.isSymbolicLink())
        skip (application);
    else if (application.existsAsFile())
        addToPlan (plan, application, applicationInstallFolder());

    std::stable_sort (plan.begin(), plan.end(), [] (const PlanGroup& a, const PlanGroup& b)
                      { return a.productIndex < b.productIndex; });
    return plan;
}

juce::String copyOne (const PlanItem& item)
{
    const auto& source = item.source;
    const auto& destination = item.destination;
    const auto name = source.getFileName();

    if (!destination.isDirectory())
        if (!destination.createDirectory().wasOk() || !destination.isDirectory())
            return "Couldn't create " + destination.getFullPathName();

    const auto copyFailed = "Couldn't copy " + name + ". Run the installer as administrator.";
    if (!isPlainName (name))
        return copyFailed;

    const auto target = destination.getChildFile (name);
    // Started from the install folder itself, or reaching it through a link:
    // the item is already in place, and replacing it would delete the only copy.
    if (isSameEntry (target, source))
        return {};

    const auto staging = besideTarget (target, ".orvane-new");
    if (!(source.isDirectory() ? copyTree (source, staging) : copyFileKeepingMode (source, staging)))
    {
        removeEntry (staging);
        return copyFailed;
    }

    if (!entryExists (target))
    {
        if (renameEntry (staging, target))
            return {};
        removeEntry (staging);
        return copyFailed;
    }

    const auto replaceFailed = "Couldn't replace the old " + name + ". Close your DAW and try again.";
    const auto backup = besideTarget (target, ".orvane-old");
    if (!renameEntry (target, backup))
    {
        removeEntry (staging);
        return replaceFailed;
    }
    if (!renameEntry (staging, target))
    {
        renameEntry (backup, target);
        removeEntry (staging);
        return replaceFailed;
    }

    // What a host still holds open of the old copy stays behind under the
    // backup name; the new copy is whole in its place either way.
    removeEntry (backup);
    return {};
}
} // namespace orvane::installer

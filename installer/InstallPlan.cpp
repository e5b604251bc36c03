#include "InstallPlan.h"

#include "InstallPaths.h"
#include "ModuleCheck.h"

#include <algorithm>

namespace orvane::installer
{
const std::array<ProductInfo, numProducts>& productTable()
{
    // The row number is the product index, so moving a row also moves its product in the plan.
    // std::array fills missing rows with null pointers instead of refusing to compile, so removing
    // a row means lowering numProducts too.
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
    // The comparison is exact, so the slug must already be in the form productSlugOf gives:
    // "tamsel" finds row 11, "Tamsel" gives -1.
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

// Copies the contents of one folder level, files first, then recurses into its sub-folders. The
// first failure ends the whole copy and leaves in place what was copied until then.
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

constexpr const char* newSuffix = ".orvane-new";
constexpr const char* oldSuffix = ".orvane-old";

// A copy waiting beside target under suffix, from this run or from one that
// ended early (earlier versions numbered them: "-2", "-3"...).
bool isWaitingCopyOf (const juce::File& target, const juce::File& f, const char* suffix)
{
    const auto prefix = target.getFileName() + suffix;
    const auto name = f.getFileName();
    const bool starts = juce::File::areFileNamesCaseSensitive() ? name.startsWith (prefix) : name.startsWithIgnoreCase (prefix);
    if (!starts)
        return false;
    const auto rest = name.substring (prefix.length());
    return rest.isEmpty() || (rest.startsWithChar ('-') && rest.length() > 1 && rest.substring (1).containsOnly ("0123456789"));
}

// What an interrupted earlier run left beside target: a new copy that may be
// incomplete is removed, an old copy put aside goes back where target is
// missing and is removed otherwise. False when any of it stays.
bool tidyWaitingCopies (const juce::File& target)
{
    auto entries = target.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    entries.sort();
    bool tidy = true;
    for (const auto& f : entries)
        if (isWaitingCopyOf (target, f, newSuffix))
            tidy = removeWhole (f) == Removal::removed && tidy;
    for (const auto& f : entries)
        if (isWaitingCopyOf (target, f, oldSuffix))
            if (entryExists (target) || !renameEntry (f, target))
                tidy = removeWhole (f) == Removal::removed && tidy;
    return tidy;
}
} // namespace

juce::String productSlugOf (const juce::File& file)
{
    auto name = file.getFileNameWithoutExtension().trim();
    // The 7 characters include the blank. "ORVANE Nubrel.vst3" becomes "ORVANE Nubrel", then
    // "Nubrel", then "nubrel".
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
    const auto replaceFailed = "Couldn't replace the old " + name + ". Close your DAW and try again.";
    if (!tidyWaitingCopies (target))
        return replaceFailed;

    if (!entryExists (source))
        return copyFailed;
    if (!isWholeItem (source))
        return "Couldn't copy " + name + ": the download is damaged. Download it again.";

    // Started from the install folder itself, or reaching it through a link:
    // the item is already in place, and replacing it would delete the only copy.
    if (isSameEntry (target, source))
        return {};

    const auto staging = target.getSiblingFile (name + newSuffix);
    if (!(source.isDirectory() ? copyTree (source, staging) : copyFileKeepingMode (source, staging)))
    {
        removeWhole (staging);
        return copyFailed;
    }

    if (!entryExists (target))
    {
        if (renameEntry (staging, target))
            return {};
        removeWhole (staging);
        return copyFailed;
    }

    const auto backup = target.getSiblingFile (name + oldSuffix);
    if (!renameEntry (target, backup))
    {
        removeWhole (staging);
        return replaceFailed;
    }
    if (!renameEntry (staging, target))
    {
        renameEntry (backup, target);
        removeWhole (staging);
        return replaceFailed;
    }
    // Part of the old copy is held (a host has it loaded): a second copy
    // must not stay behind for hosts to find, so the old one goes back. One
    // that lost its files already cannot; what is left of it goes next run.
    if (removeWhole (backup) != Removal::untouched)
        return {};
    if (removeWhole (target) == Removal::removed)
        renameEntry (backup, target);
    return replaceFailed;
}
} // namespace orvane::installer

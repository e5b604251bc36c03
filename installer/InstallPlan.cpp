/*
 * Turns a download folder into a list of copies grouped by product, and carries out one of those
 * copies at a time. findPlugins hands the bundles and the application to addToPlan, which reduces
 * a file name to a slug and looks it up in the product table; the row number then serves as group
 * key and sort order. copyOne takes one item of the plan, clears its target and copies through
 * copyTree or copyFileKeepingMode. Nothing on disk changes before copyOne runs, and its failures
 * come back as text.
 */
#include "InstallPlan.h"

#include "InstallPaths.h"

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
    // exists() follows a link, so a link whose target is gone counts as absent although it still
    // occupies the name; the second test catches it.
    return f.exists() || f.isSymbolicLink();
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

InstallPlan findPlugins (const juce::File& folder)
{
    InstallPlan plan;
    const auto vst3Destination = vst3InstallFolder();
    const auto bundles = folder.getChildFile ("VST3");
    if (bundles.isDirectory() && !bundles.isSymbolicLink())
        for (const auto& bundle : bundles.findChildFiles (juce::File::findDirectories, false, "*.vst3", juce::File::FollowSymlinks::no))
            if (!bundle.isSymbolicLink())
                addToPlan (plan, bundle, vst3Destination);

    const auto application = folder.getChildFile (applicationFileName());
    if (application.existsAsFile() && !application.isSymbolicLink())
        addToPlan (plan, application, applicationInstallFolder());

    // After sorting, a position in the plan is not a product index: with only Krevin and Tamsel
    // found, positions 0 and 1 hold product indexes 1 and 11.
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
    // Started from the install folder itself: the item is already in place,
    // and deleting the "old copy" would delete the only one.
    if (target == source)
        return {};
    // The old copy goes first because copyTree only adds and overwrites: files the new bundle no
    // longer has would stay behind.
    if (entryExists (target))
    {
        // A link is removed as a link, so the folder it points to keeps its contents.
        if (target.isDirectory() && !target.isSymbolicLink())
            target.deleteRecursively (false);
        else
            target.deleteFile();
        // The results of the deletions are not looked at; whether the name is free now decides.
        if (entryExists (target))
            return "Couldn't replace the old " + name + ". Close your DAW and try again.";
    }

    const auto copied = source.isDirectory() ? copyTree (source, target) : copyFileKeepingMode (source, target);
    if (!copied)
        return copyFailed;
    return {};
}
} // namespace orvane::installer

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace orvane::installer
{
/** One row of the product table. */
struct ProductInfo
{
    const char* slug;        ///< file-name slug, as in "knob_" + slug + "_128.png"
    const char* displayName; ///< shown in the view's status line
    juce::uint32 colour;     ///< ARGB tint of the landing sparkles
};

constexpr int numProducts = 12;

/** The twelve products in installer order (plan, knob and product index). */
const std::array<ProductInfo, numProducts>& productTable();

/** One thing to copy: lands in destination under the source's own name. */
struct PlanItem
{
    juce::File source;      ///< a bundle folder or the application file
    juce::File destination; ///< the folder it is copied into
};

/** Everything of one product, in the order it was found. */
struct PlanGroup
{
    int productIndex = 0; ///< row of productTable()
    std::vector<PlanItem> items;
};

/** At most one group per product, by ascending product index. */
using InstallPlan = std::vector<PlanGroup>;

/** The product slug a file name stands for: the name without extension,
    trimmed, without a leading "ORVANE " (any letter case), in lower case with
    blanks turned into hyphens. */
juce::String productSlugOf (const juce::File& file);

/** Adds source to the group of its product (a new group at the end when there
    is none); a source that names no product is ignored. */
void addToPlan (InstallPlan& plan, const juce::File& source, const juce::File& destination);

/** The plan for a download folder: every "*.vst3" folder directly inside its
    "VST3" folder, then the standalone application beside it. Symbolic links
    are not taken, so nothing outside the download is copied; those that
    would have been (the "VST3" folder, a product's bundle, the application)
    are added to skippedLinks when it is given. */
InstallPlan findPlugins (const juce::File& folder, juce::Array<juce::File>* skippedLinks = nullptr);

/** Copies one item, replacing an older copy. Empty on success, else one of
    "Couldn't create <folder>", "Couldn't replace the old <name>. Close your
    DAW and try again.", "Couldn't copy <name>. Run the installer as
    administrator." or "Couldn't copy <name>: the download is damaged.
    Download it again." (its module, or the program, is not one this
    platform can load; nothing is replaced).

    The new copy is made beside the old one and swapped in; the old one is
    then removed whole or, where part of it is held, swapped back, so on any
    failure the old copy is in its place and no second copy is left beside
    it. Copies an interrupted earlier run left waiting are cleaned up first.
    An item that already is its own target (reached through a link, or the
    installer started from the install folder) is left as it is. */
juce::String copyOne (const PlanItem& item);
} // namespace orvane::installer

#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace orvane::installer
{
/** What a binary's headers say it is, for x86-64 only: anything else, and any
    image whose headers, sections or export names reach past its end (a
    download cut short), is `unknown`. */
enum class BinaryKind
{
    unknown,
    pluginModule, ///< a shared library exporting GetPluginFactory
    library,      ///< a shared library without that export
    program       ///< an executable
};

/** A PE32+ image for x86-64 (Windows). */
BinaryKind peKindOf (const void* data, size_t size);

/** An ELF64 little-endian image for x86-64 (Linux). */
BinaryKind elfKindOf (const void* data, size_t size);

/** The file read with this platform's reader (PE on Windows, ELF elsewhere). */
BinaryKind binaryKindOf (const juce::File& file);

/** The module a host loads from a bundle folder: Contents/x86_64-win/<name>.vst3
    on Windows, Contents/x86_64-linux/<name>.so elsewhere. */
juce::File moduleOfBundle (const juce::File& bundle);

/** True when a download item can be installed as it is: a bundle folder whose
    module is a plug-in module of this platform (a file, not a link), or a
    program of this platform. */
bool isWholeItem (const juce::File& source);
} // namespace orvane::installer

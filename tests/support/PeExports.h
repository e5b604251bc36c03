#pragma once

#include <juce_core/juce_core.h>

namespace orvane::test
{
/** The names in a 64-bit Windows module's export table, read from the file
    itself as the loader does. Empty when the file is not such a module. */
inline juce::StringArray peExportedNames (const juce::File& module)
{
    juce::MemoryBlock data;
    if (!module.loadFileAsData (data))
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    const auto u16 = [&] (size_t at)
    { return at + 2 <= size ? (juce::uint32) juce::ByteOrder::littleEndianShort (bytes + at) : 0u; };
    const auto u32 = [&] (size_t at)
    { return at + 4 <= size ? juce::ByteOrder::littleEndianInt (bytes + at) : 0u; };

    const size_t pe = u32 (0x3c);
    if (u32 (pe) != 0x00004550 || u16 (pe + 24) != 0x20b) // "PE\0\0", PE32+
        return {};

    const auto sections = u16 (pe + 6);
    const size_t optional = pe + 24;
    const size_t sectionTable = optional + u16 (pe + 20);
    const auto exportRva = u32 (optional + 112); // data directory 0

    // A virtual address to its place in the file, through the section holding it.
    const auto offsetOf = [&] (juce::uint32 rva) -> size_t
    {
        for (juce::uint32 i = 0; i < sections; ++i)
        {
            const auto s = sectionTable + i * 40;
            const auto start = u32 (s + 12), length = juce::jmax (u32 (s + 8), u32 (s + 16));
            if (rva >= start && rva < start + length)
                return (size_t) (rva - start) + u32 (s + 20);
        }
        return size;
    };

    juce::StringArray names;
    if (exportRva == 0)
        return names;

    const auto directory = offsetOf (exportRva);
    const auto count = u32 (directory + 24);
    const auto nameTable = offsetOf (u32 (directory + 32));
    for (juce::uint32 i = 0; i < count && nameTable + i * 4 + 4 <= size; ++i)
    {
        const auto at = offsetOf (u32 (nameTable + i * 4));
        size_t end = at;
        while (end < size && bytes[end] != 0)
            ++end;
        names.add (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + at), (int) (end - at)));
    }
    return names;
}
} // namespace orvane::test

/*
 * Tells plug-in modules, plain libraries and programs apart by reading their headers as bytes,
 * without loading or running them. isWholeItem picks the file to look at, binaryKindOf loads it
 * into memory, and elfKindOf or peKindOf walks its headers. Both check first that the tables and
 * the data they point at lie inside the image, and search the exported names last. Offsets stay
 * relative to the start of the image throughout, and reads go through Bytes.
 */
#include "ModuleCheck.h"

#include <cstdint>
#include <cstring>

namespace orvane::installer
{
namespace
{
constexpr const char* factoryName = "GetPluginFactory";

// Little-endian reads that refuse anything past the end of the image.
class Bytes
{
public:
    // Keeps just the pointer, so the caller's buffer must outlive this object.
    Bytes (const void* dataIn, size_t sizeIn)
        : data (static_cast<const uint8_t*> (dataIn))
        , size (sizeIn)
    {
    }

    // Subtracting instead of adding keeps huge offsets from wrapping round. With size 100, offset
    // 90 and length 20, the test is 20 <= 10 and fails.
    bool holds (uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }

    // On failure value is left untouched. Callers that ignore the result rely on this: they set
    // their variables to 0 first, or have already checked the range. Building the number byte by
    // byte makes it independent of alignment and of the host's byte order.
    template <typename T>
    bool read (uint64_t offset, T& value) const
    {
        if (!holds (offset, sizeof (T)))
            return false;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof (T); ++i)
            v |= (uint64_t) data[offset + i] << (8 * i);
        value = (T) v;
        return true;
    }

    // A NUL-terminated name at offset equal to the wanted one, inside [offset, end).
    bool nameAt (uint64_t offset, uint64_t end, const char* wanted) const
    {
        // Counting the terminating NUL makes memcmp demand a full match, so a longer name that
        // merely starts with the wanted one is refused.
        const auto length = std::strlen (wanted) + 1;
        return end <= size && offset <= end && length <= end - offset && std::memcmp (data + offset, wanted, length) == 0;
    }

private:
    const uint8_t* data;
    size_t size;
};

// ELF64 constants.
constexpr uint16_t elfShared = 3, elfExecutable = 2, elfMachineX64 = 62;
constexpr uint32_t ptLoad = 1, ptDynamic = 2, ptInterp = 3;
// A NOBITS section, such as .bss, has a size but takes no bytes in the file.
constexpr uint32_t shtNoBits = 8, shtDynSym = 11;
constexpr int64_t dtFlags1 = 0x6ffffffb;
constexpr uint64_t df1Pie = 0x08000000;

// Looks for a defined factory function in the dynamic symbol table. The caller must have checked
// that all shnum section headers, 64 bytes each, lie inside the image.
bool elfExportsFactory (const Bytes& b, uint64_t shoff, uint16_t shnum)
{
    for (uint16_t i = 0; i < shnum; ++i)
    {
        const auto sh = shoff + 64u * i;
        uint32_t type = 0, link = 0;
        uint64_t offset = 0, size = 0, entsize = 0;
        if (!b.read (sh + 4, type) || type != shtDynSym)
            continue;
        if (!b.read (sh + 24, offset) || !b.read (sh + 32, size) || !b.read (sh + 40, link) || !b.read (sh + 56, entsize))
            return false;
        uint64_t strOffset = 0, strSize = 0;
        // link is the index of the section holding the symbols' names. A symbol takes 24 bytes;
        // with an entsize of 0 the loop below would never move on.
        if (entsize < 24 || link >= shnum || !b.read (shoff + 64u * link + 24, strOffset) || !b.read (shoff + 64u * link + 32, strSize))
            return false;
        if (!b.holds (offset, size) || !b.holds (strOffset, strSize))
            return false;
        for (uint64_t s = offset; s + 24 <= offset + size; s += entsize)
        {
            uint32_t name = 0;
            uint8_t info = 0;
            uint16_t sectionIndex = 0;
            b.read (s, name);
            b.read (s + 4, info);
            b.read (s + 6, sectionIndex);
            const auto binding = info >> 4, kind = info & 0xf;
            // Section index 0 marks a symbol the module imports rather than defines. Binding 1 is
            // global, 2 is weak, and kind 2 is a function: info 0x12 splits into binding 1 and
            // kind 2 and passes.
            if (sectionIndex != 0 && (binding == 1 || binding == 2) && kind == 2 && b.nameAt (strOffset + name, strOffset + strSize, factoryName))
                return true;
        }
    }
    return false;
}

// Windows: a section-relative address mapped to its place in the file.
bool peOffsetOf (const Bytes& b, uint64_t sections, uint16_t count, uint32_t rva, uint64_t& offset)
{
    for (uint16_t i = 0; i < count; ++i)
    {
        const auto s = sections + 40u * i;
        uint32_t virtualSize = 0, address = 0, rawSize = 0, rawOffset = 0;
        b.read (s + 8, virtualSize);
        b.read (s + 12, address);
        b.read (s + 16, rawSize);
        b.read (s + 20, rawOffset);
        const auto span = virtualSize > rawSize ? virtualSize : rawSize;
        // With address 0x1000, rawSize 0x800 and rawOffset 0x400, rva 0x1234 lies 0x234 into the
        // section and maps to 0x634 in the file.
        if (rva >= address && rva - address < span)
        {
            // The part of a section beyond its raw data is zero-filled in memory and has no place
            // in the file.
            if (rva - address >= rawSize)
                return false;
            offset = (uint64_t) rawOffset + (rva - address);
            return true;
        }
    }
    return false;
}

bool peExportsFactory (const Bytes& b, uint64_t sections, uint16_t count, uint32_t exportRva)
{
    uint64_t directory = 0;
    uint32_t names = 0, namesRva = 0;
    // An address of 0 means the image has no export directory.
    if (exportRva == 0 || !peOffsetOf (b, sections, count, exportRva, directory))
        return false;
    if (!b.read (directory + 24, names) || !b.read (directory + 32, namesRva))
        return false;
    uint64_t table = 0;
    if (names == 0 || !peOffsetOf (b, sections, count, namesRva, table) || !b.holds (table, 4ull * names))
        return false;
    // Each table entry is the 4-byte address of a name, which needs its own mapping to a file
    // offset.
    for (uint32_t i = 0; i < names; ++i)
    {
        uint32_t nameRva = 0;
        uint64_t name = 0;
        b.read (table + 4ull * i, nameRva);
        // 17 is the 16 letters of the factory name plus its NUL.
        if (peOffsetOf (b, sections, count, nameRva, name) && b.nameAt (name, name + 17, factoryName))
            return true;
    }
    return false;
}
} // namespace

// Checks the file header, both header tables and the data they refer to, and only then decides the
// kind.
BinaryKind elfKindOf (const void* data, size_t size)
{
    const Bytes b (data, size);
    static const uint8_t ident[] = {0x7f, 'E', 'L', 'F', 2, 1, 1};
    // The 64 bytes demanded here cover the whole file header, so the reads below can't fail.
    if (size < 64 || std::memcmp (data, ident, sizeof (ident)) != 0)
        return BinaryKind::unknown;

    uint16_t type = 0, machine = 0, phentsize = 0, phnum = 0, shentsize = 0, shnum = 0;
    uint64_t phoff = 0, shoff = 0;
    b.read (16, type);
    b.read (18, machine);
    b.read (32, phoff);
    b.read (40, shoff);
    b.read (54, phentsize);
    b.read (56, phnum);
    b.read (58, shentsize);
    b.read (60, shnum);
    if (machine != elfMachineX64 || (type != elfShared && type != elfExecutable))
        return BinaryKind::unknown;
    // The loops step by fixed entry sizes, 56 here and 64 for sections, so a file declaring other
    // sizes is refused.
    if (phnum == 0 || phentsize != 56 || !b.holds (phoff, 56ull * phnum))
        return BinaryKind::unknown;
    if (shnum == 0 || shentsize != 64 || !b.holds (shoff, 64ull * shnum))
        return BinaryKind::unknown;

    bool loads = false, interpreter = false;
    uint64_t dynamic = 0, dynamicSize = 0;
    for (uint16_t i = 0; i < phnum; ++i)
    {
        const auto ph = phoff + 56u * i;
        uint32_t kind = 0;
        uint64_t offset = 0, fileSize = 0;
        b.read (ph, kind);
        b.read (ph + 8, offset);
        b.read (ph + 32, fileSize);
        if ((kind == ptLoad || kind == ptDynamic || kind == ptInterp) && !b.holds (offset, fileSize))
            return BinaryKind::unknown;
        loads = loads || kind == ptLoad;
        interpreter = interpreter || kind == ptInterp;
        if (kind == ptDynamic)
            dynamic = offset, dynamicSize = fileSize;
    }
    for (uint16_t i = 0; i < shnum; ++i)
    {
        uint32_t kind = 0;
        uint64_t offset = 0, sectionSize = 0;
        b.read (shoff + 64u * i + 4, kind);
        b.read (shoff + 64u * i + 24, offset);
        b.read (shoff + 64u * i + 32, sectionSize);
        // Section 0 is a reserved entry and describes no data.
        if (kind != shtNoBits && i != 0 && !b.holds (offset, sectionSize))
            return BinaryKind::unknown;
    }
    if (!loads)
        return BinaryKind::unknown;

    // Position-independent programs carry the same type as shared libraries; this flag in the
    // dynamic table helps to tell them apart.
    bool pie = false;
    // Entries are 16 bytes, a tag and a value, and tag 0 ends the list. Without a dynamic segment
    // dynamicSize is 0 and the loop is skipped.
    for (uint64_t d = dynamic; dynamicSize >= 16 && d + 16 <= dynamic + dynamicSize; d += 16)
    {
        int64_t tag = 0;
        uint64_t value = 0;
        b.read (d, tag);
        b.read (d + 8, value);
        if (tag == 0)
            break;
        if (tag == dtFlags1)
            pie = (value & df1Pie) != 0;
    }

    // Asking for an interpreter also marks a program, even when the flag is absent.
    if (type == elfExecutable || pie || interpreter)
        return BinaryKind::program;
    if (dynamicSize == 0)
        return BinaryKind::unknown;
    return elfExportsFactory (b, shoff, shnum) ? BinaryKind::pluginModule : BinaryKind::library;
}

BinaryKind peKindOf (const void* data, size_t size)
{
    const Bytes b (data, size);
    uint16_t mz = 0;
    uint32_t peOffset = 0, signature = 0;
    if (!b.read (0, mz) || mz != 0x5a4d || !b.read (0x3c, peOffset) || !b.read (peOffset, signature) || signature != 0x4550)
        return BinaryKind::unknown;

    // The 64-bit 4 widens the sum, so a peOffset near the 32-bit limit doesn't wrap.
    const uint64_t coff = peOffset + 4ull;
    uint16_t machine = 0, sectionCount = 0, optionalSize = 0, characteristics = 0, magic = 0, subsystem = 0;
    b.read (coff, machine);
    b.read (coff + 2, sectionCount);
    b.read (coff + 16, optionalSize);
    b.read (coff + 18, characteristics);
    const auto optional = coff + 20;
    // 112 bytes reach past the last fixed field read below, the directory count at 108. A failed
    // read of machine leaves 0 and is refused here too.
    if (machine != 0x8664 || sectionCount == 0 || !b.holds (optional, optionalSize) || optionalSize < 112)
        return BinaryKind::unknown;
    b.read (optional, magic);
    b.read (optional + 68, subsystem);
    constexpr uint16_t executableImage = 0x0002, dll = 0x2000;
    if (magic != 0x20b || (characteristics & executableImage) == 0)
        return BinaryKind::unknown;

    // The section table starts where the optional header ends by its declared size.
    const auto sections = optional + optionalSize;
    if (!b.holds (sections, 40ull * sectionCount))
        return BinaryKind::unknown;
    for (uint16_t i = 0; i < sectionCount; ++i)
    {
        uint32_t rawSize = 0, rawOffset = 0;
        b.read (sections + 40u * i + 16, rawSize);
        b.read (sections + 40u * i + 20, rawOffset);
        if (rawSize > 0 && !b.holds (rawOffset, rawSize))
            return BinaryKind::unknown;
    }

    // Subsystem 2 is a windowed program, 3 a console one.
    if ((characteristics & dll) == 0)
        return subsystem == 2 || subsystem == 3 ? BinaryKind::program : BinaryKind::unknown;

    uint32_t directories = 0, exportRva = 0;
    b.read (optional + 108, directories);
    // The export entry is the first directory, 8 bytes from 112 to 120. If it is absent, exportRva
    // stays 0 and the image counts as a library.
    if (directories > 0 && optionalSize >= 120)
        b.read (optional + 112, exportRva);
    return peExportsFactory (b, sections, sectionCount, exportRva) ? BinaryKind::pluginModule : BinaryKind::library;
}

BinaryKind binaryKindOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData (bytes))
        return BinaryKind::unknown;
#if JUCE_WINDOWS
    return peKindOf (bytes.getData(), bytes.getSize());
#else
    return elfKindOf (bytes.getData(), bytes.getSize());
#endif
}

// Only builds the path; whether the file exists shows when binaryKindOf reads it.
juce::File moduleOfBundle (const juce::File& bundle)
{
    const auto name = bundle.getFileNameWithoutExtension();
#if JUCE_WINDOWS
    return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (name + ".vst3");
#else
    return bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (name + ".so");
#endif
}

bool isWholeItem (const juce::File& source)
{
    // A link is never copied, so a module that is one would go missing.
    if (source.isDirectory())
    {
        const auto module = moduleOfBundle (source);
        return !module.isSymbolicLink() && binaryKindOf (module) == BinaryKind::pluginModule;
    }
    return binaryKindOf (source) == BinaryKind::program;
}
} // namespace orvane::installer

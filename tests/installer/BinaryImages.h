/*
 * Builds tiny ELF and PE files in memory, so that tests have executables to inspect and copy
 * without compiling one. elf() and pe() each fill a builder whose byte vector is the file itself,
 * then hand out a copy of it. The ELF side appends its parts, notes their offsets and only then
 * writes the headers that point at them; the PE side writes at fixed offsets into a block of fixed
 * size. The functions without a Kind parameter choose between the two by the platform the tests
 * are built for.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace orvane::installer::test
{
/** The smallest images the platforms' loaders take in for what they are: an
    x86-64 ELF shared object or program, a PE32+ DLL or program, with one
    exported function of the given name. */
class BinaryImage
{
public:
    enum class Kind
    {
        library,
        program
    };

    static juce::MemoryBlock elf (Kind kind, const char* exportName = "GetPluginFactory")
    {
        BinaryImage b;
        const bool program = kind == Kind::program;
        // The program header table has to be sized before anything is appended, because the other
        // parts follow it: 64 + 56 * 2 = 176 bytes for a library, 232 for a program, whose third
        // entry names the interpreter.
        const uint16_t phnum = program ? 3 : 2;
        b.grow (64 + 56u * phnum);

        // 28 counts the 27 characters and the terminating zero. A library carries the string too,
        // but no header of it points there.
        const auto interp = b.append ("/lib64/ld-linux-x86-64.so.2", 28);
        const auto dynstr = b.size();
        // Offset 0 of an ELF string table is the empty name, so the export name starts at offset
        // 1, the value symbol 1 gets as its name.
        b.append ("", 1);
        b.append (exportName, std::strlen (exportName) + 1);
        const auto dynstrSize = b.size() - dynstr;
        b.align (8);
        // Room for two 24-byte symbols. The first stays zero, as ELF reserves symbol 0.
        const auto dynsym = b.grow (48);
        b.align (8);
        const auto dynamic = b.grow (16 * 6);
        const auto text = b.grow (16, 0xc3);
        const char shstr[] = "\0.dynstr\0.dynsym\0.dynamic\0.text\0.shstrtab";
        const auto shstrtab = b.append (shstr, sizeof (shstr));
        b.align (8);
        const auto shoff = b.grow (64 * 6);

        // symbol 1: a global function in .text
        b.put<uint32_t> (dynsym + 24, 1);
        b.put<uint8_t> (dynsym + 28, 0x12);
        b.put<uint16_t> (dynsym + 30, 4);
        b.put<uint64_t> (dynsym + 32, text);
        b.put<uint64_t> (dynsym + 40, 16);
        // The table offsets can stand here as addresses because the image is laid out with address
        // equal to file offset. The zero pair ends the list and must stay last.
        const uint64_t tags[][2] = {{5, dynstr}, {6, dynsym}, {10, dynstrSize}, {11, 24}, {0x6ffffffb, program ? 0x08000000u : 0u}, {0, 0}};
        for (size_t i = 0; i < 6; ++i)
        {
            b.put<uint64_t> (dynamic + 16 * i, tags[i][0]);
            b.put<uint64_t> (dynamic + 16 * i + 8, tags[i][1]);
        }

        const uint8_t ident[] = {0x7f, 'E', 'L', 'F', 2, 1, 1};
        std::memcpy (b.bytes.data(), ident, sizeof (ident));
        b.put<uint16_t> (16, 3); // ET_DYN, as a position-independent program is too
        b.put<uint16_t> (18, 62);
        b.put<uint32_t> (20, 1);
        b.put<uint64_t> (24, program ? text : 0);
        b.put<uint64_t> (32, 64);
        b.put<uint64_t> (40, shoff);
        b.put<uint16_t> (52, 64);
        b.put<uint16_t> (54, 56);
        b.put<uint16_t> (56, phnum);
        b.put<uint16_t> (58, 64);
        b.put<uint16_t> (60, 6);
        b.put<uint16_t> (62, 5);

        // The offset is written three times, as file offset, virtual address and physical address;
        // that keeps the two address spaces identical.
        const auto header = [&b] (uint16_t i, uint32_t type, uint64_t offset, uint64_t size)
        {
            b.put<uint32_t> (64 + 56u * i, type);
            b.put<uint32_t> (64 + 56u * i + 4, 5);
            b.put<uint64_t> (64 + 56u * i + 8, offset);
            b.put<uint64_t> (64 + 56u * i + 16, offset);
            b.put<uint64_t> (64 + 56u * i + 24, offset);
            b.put<uint64_t> (64 + 56u * i + 32, size);
            b.put<uint64_t> (64 + 56u * i + 40, size);
        };
        // The loaded segment runs from the first byte up to the section table. For a library with
        // the default name that is 432 bytes of a file of 816.
        header (0, 1, 0, shoff);
        header (1, 2, dynamic, 16 * 6);
        if (program)
            header (2, 3, interp, 28);

        const auto section = [&b, shoff] (uint32_t i, uint32_t name, uint32_t type, uint64_t offset, uint64_t size, uint32_t link, uint64_t entsize)
        {
            const auto s = shoff + 64u * i;
            b.put<uint32_t> (s, name);
            b.put<uint32_t> (s + 4, type);
            b.put<uint64_t> (s + 16, offset);
            b.put<uint64_t> (s + 24, offset);
            b.put<uint64_t> (s + 32, size);
            b.put<uint32_t> (s + 40, link);
            // For a symbol table this field is the index of the first global symbol, which is 1
            // here, after the reserved one.
            b.put<uint32_t> (s + 44, type == 11 ? 1 : 0);
            b.put<uint64_t> (s + 56, entsize);
        };
        // Section 0 is left zero, as ELF requires. The second argument is the name's offset in
        // shstr: ".dynstr" starts at 1 and takes 8 bytes with its zero, so ".dynsym" starts at 9.
        // Changing shstr means recounting these.
        section (1, 1, 3, dynstr, dynstrSize, 0, 0);
        section (2, 9, 11, dynsym, 48, 1, 24);
        section (3, 17, 6, dynamic, 16 * 6, 1, 16);
        section (4, 26, 1, text, 16, 0, 0);
        section (5, 32, 3, shstrtab, sizeof (shstr), 0, 0);
        return b.block();
    }

    static juce::MemoryBlock pe (Kind kind, const char* exportName = "GetPluginFactory")
    {
        BinaryImage b;
        // 0x200 bytes of headers, then 0x200 bytes for the single section; the sizes written below
        // have to add up to this.
        b.grow (0x400);
        const bool dll = kind == Kind::library;
        b.put<uint16_t> (0, 0x5a4d);
        b.put<uint32_t> (0x3c, 0x40);
        b.put<uint32_t> (0x40, 0x4550);
        b.put<uint16_t> (0x44, 0x8664);
        b.put<uint16_t> (0x46, 1);
        b.put<uint16_t> (0x54, 240);
        b.put<uint16_t> (0x56, (uint16_t) (0x0022 | (dll ? 0x2000 : 0)));

        const size_t o = 0x58;
        b.put<uint16_t> (o, 0x20b);
        b.put<uint32_t> (o + 16, 0x1100);
        b.put<uint64_t> (o + 24, dll ? 0x180000000ull : 0x140000000ull);
        b.put<uint32_t> (o + 32, 0x1000);
        b.put<uint32_t> (o + 36, 0x200);
        b.put<uint16_t> (o + 40, 6);
        b.put<uint16_t> (o + 48, 6);
        b.put<uint32_t> (o + 56, 0x2000);
        b.put<uint32_t> (o + 60, 0x200);
        b.put<uint16_t> (o + 68, 2);
        b.put<uint16_t> (o + 70, 0x160);
        b.put<uint32_t> (o + 108, 16);
        b.put<uint32_t> (o + 112, 0x1000);
        b.put<uint32_t> (o + 116, 0x60);

        const size_t s = o + 240;
        std::memcpy (b.bytes.data() + s, ".edata", 6);
        b.put<uint32_t> (s + 8, 0x200);
        b.put<uint32_t> (s + 12, 0x1000);
        b.put<uint32_t> (s + 16, 0x200);
        b.put<uint32_t> (s + 20, 0x200);
        b.put<uint32_t> (s + 36, 0x40000040);

        // the export directory at the start of the section
        const size_t e = 0x200;
        // The section is loaded at 0x1000 from file offset 0x200, so address 0x1000 + 52 is the
        // byte at e + 52, where the module name is copied below.
        b.put<uint32_t> (e + 12, 0x1000 + 52);
        b.put<uint32_t> (e + 16, 1);
        b.put<uint32_t> (e + 20, 1);
        b.put<uint32_t> (e + 24, 1);
        b.put<uint32_t> (e + 28, 0x1000 + 40);
        b.put<uint32_t> (e + 32, 0x1000 + 44);
        b.put<uint32_t> (e + 36, 0x1000 + 48);
        // The function's address lies outside the 0x60 bytes declared as export directory; inside
        // them a loader would take it for the text of a forwarder.
        b.put<uint32_t> (e + 40, 0x1100);
        b.put<uint32_t> (e + 44, 0x1000 + 64);
        std::memcpy (b.bytes.data() + e + 52, "fixture.dll", 12);
        // The name goes in with its zero. From 64 to the directory's end at 96 there is room for
        // 31 characters.
        std::memcpy (b.bytes.data() + e + 64, exportName, std::strlen (exportName) + 1);
        return b.block();
    }

    /** This platform's plug-in module and program, and the other platform's. */
    static juce::MemoryBlock module() { return ofPlatform (thisIsWindows, Kind::library); }
    static juce::MemoryBlock program() { return ofPlatform (thisIsWindows, Kind::program); }
    static juce::MemoryBlock otherPlatformModule() { return ofPlatform (!thisIsWindows, Kind::library); }
    static juce::MemoryBlock otherPlatformProgram() { return ofPlatform (!thisIsWindows, Kind::program); }

private:
#if JUCE_WINDOWS
    static constexpr bool thisIsWindows = true;
#else
    static constexpr bool thisIsWindows = false;
#endif
    std::vector<uint8_t> bytes;

    static juce::MemoryBlock ofPlatform (bool windows, Kind kind) { return windows ? pe (kind) : elf (kind); }

    size_t size() const { return bytes.size(); }

    // Gives the offset of the new bytes, not a pointer, since a later resize may move the vector's
    // storage.
    size_t grow (size_t n, uint8_t fill = 0)
    {
        const auto at = bytes.size();
        bytes.resize (at + n, fill);
        return at;
    }

    size_t append (const char* data, size_t n)
    {
        const auto at = grow (n);
        std::memcpy (bytes.data() + at, data, n);
        return at;
    }

    // At size 222, align (8) adds (8 - 6) % 8 = 2 bytes; the outer remainder makes it add none
    // when the size already fits.
    void align (size_t n) { grow ((n - bytes.size() % n) % n); }

    template <typename T>
    void put (size_t offset, T value)
    {
        // Writes the lowest byte first whatever the machine's own order. It never grows the
        // vector, so the range must have been reserved with grow() or append().
        for (size_t i = 0; i < sizeof (T); ++i)
            bytes[offset + i] = (uint8_t) ((uint64_t) value >> (8 * i));
    }

    juce::MemoryBlock block() const { return {bytes.data(), bytes.size()}; }
};
} // namespace orvane::installer::test

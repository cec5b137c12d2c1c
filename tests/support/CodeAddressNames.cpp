/*
 * Maps code addresses in the running process to function names, and name fragments to address
 * ranges, by combining the dynamic loader's view of mapped objects with the .symtab of each
 * object's file on disk. Symbols are stored relative to their object, so the range lookups add the
 * load base and the address lookup subtracts it. Both directions read symbols through one cache
 * keyed by path, which takes no lock, so calls from several threads must be ordered by the caller.
 */
#include "tests/support/CodeAddressNames.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <map>
#include <vector>

namespace morva::test
{
namespace
{
struct FunctionSymbol
{
    Elf64_Addr start;
    Elf64_Xword size;
    juce::String name;
};

// Every function symbol of an ELF file's .symtab, sorted by address; empty when unreadable.
std::vector<FunctionSymbol> readFunctionSymbols (const juce::File& file)
{
    juce::MemoryBlock data;
    // The size is checked first because the header is read straight out of this buffer.
    if (! file.loadFileAsData (data) || data.getSize() < sizeof (Elf64_Ehdr))
        return {};

    const auto* bytes = static_cast<const char*> (data.getData());
    const auto* header = reinterpret_cast<const Elf64_Ehdr*> (bytes);
    if (std::memcmp (header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_shoff + (Elf64_Off) header->e_shnum * sizeof (Elf64_Shdr) > data.getSize())
        return {};

    const auto* sections = reinterpret_cast<const Elf64_Shdr*> (bytes + header->e_shoff);
    std::vector<FunctionSymbol> symbols;
    for (int s = 0; s < header->e_shnum; ++s)
    {
        const auto& table = sections[s];
        // A symbol table's sh_link is the index of the section holding its names, so it must lie
        // within the section table before it is used. A stripped file has no SHT_SYMTAB section
        // and yields an empty list.
        if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum)
            continue;
        const auto& names = sections[table.sh_link];
        if (table.sh_offset + table.sh_size > data.getSize() || names.sh_offset + names.sh_size > data.getSize())
            continue;

        const auto* entries = reinterpret_cast<const Elf64_Sym*> (bytes + table.sh_offset);
        // A zero st_value marks a function imported from another object, which has no code here to
        // name.
        for (size_t i = 0; i < table.sh_size / sizeof (Elf64_Sym); ++i)
            if (ELF64_ST_TYPE (entries[i].st_info) == STT_FUNC && entries[i].st_value != 0 && entries[i].st_name < names.sh_size)
                symbols.push_back ({ entries[i].st_value, entries[i].st_size,
                                     juce::String (bytes + names.sh_offset + entries[i].st_name) });
    }
    // nameCodeAddress searches this list by bisection, which needs ascending starts.
    std::sort (symbols.begin(), symbols.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    return symbols;
}

// A failed read is cached as an empty list and not retried. The returned reference survives later
// insertions, since std::map does not move its elements.
const std::vector<FunctionSymbol>& functionSymbolsOf (const juce::String& path)
{
    // Never destroyed: assertions raised while the process exits name their stacks through it.
    static auto& cache = *new std::map<juce::String, std::vector<FunctionSymbol>>();
    auto found = cache.find (path);
    if (found == cache.end())
        found = cache.emplace (path, readFunctionSymbols (juce::File::getCurrentWorkingDirectory().getChildFile (path))).first;
    return found->second;
}
struct LoadedObject
{
    juce::String path;
    std::uintptr_t base;
    std::vector<AddressRange> code;
};

std::vector<LoadedObject> findLoadedObjects (const juce::String& objectPathPart)
{
    // dl_iterate_phdr takes a plain function pointer, so the lambda cannot capture; the filter and
    // the results travel through its context pointer.
    struct Search
    {
        const juce::String& part;
        std::vector<LoadedObject> found;
    } search { objectPathPart, {} };

    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* context)
        {
            auto& s = *static_cast<Search*> (context);
            const juce::String path (info->dlpi_name != nullptr ? info->dlpi_name : "");
            // Returning 0 continues the iteration; any other value would end it before the
            // remaining objects are seen.
            if (path.isEmpty() || ! path.contains (s.part))
                return 0;
            LoadedObject object { path, (std::uintptr_t) info->dlpi_addr, {} };
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
                    object.code.push_back ({ object.base + segment.p_vaddr, object.base + segment.p_vaddr + segment.p_memsz });
            }
            s.found.push_back (std::move (object));
            return 0;
        },
        &search);
    return search.found;
}
} // namespace

std::vector<AddressRange> findLoadedCode (const juce::String& objectPathPart)
{
    std::vector<AddressRange> ranges;
    for (const auto& object : findLoadedObjects (objectPathPart))
        ranges.insert (ranges.end(), object.code.begin(), object.code.end());
    return ranges;
}

// Names are matched as the symbol table stores them, so C++ functions are compared in mangled
// form: "processBlock" matches inside a longer mangled name, "Class::processBlock" does not.
std::vector<AddressRange> findLoadedFunctions (const juce::String& objectPathPart, const juce::String& namePart)
{
    std::vector<AddressRange> ranges;
    for (const auto& object : findLoadedObjects (objectPathPart))
        for (const auto& symbol : functionSymbolsOf (object.path))
            if (symbol.name.contains (namePart))
                ranges.push_back ({ object.base + symbol.start, object.base + symbol.start + symbol.size });
    return ranges;
}

CodeAddressName nameCodeAddress (const void* address)
{
    Dl_info info {};
    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return {};

    CodeAddressName result { juce::String (info.dli_fname), {} };
    // A return address points just past its call: look up the byte before it.
    const auto offset = (Elf64_Addr) (static_cast<const char*> (address) - static_cast<const char*> (info.dli_fbase)) - 1;
    const auto& symbols = functionSymbolsOf (result.objectPath);
    // Finds the first symbol starting beyond the offset, so the one before it is the only
    // candidate. With a function at 0x100 of size 0x20 and the next at 0x140, return address 0x120
    // gives offset 0x11f, inside the first; 0x130 gives 0x12f, in the gap, and falls through to
    // dladdr's own name.
    auto after = std::upper_bound (symbols.begin(), symbols.end(), offset,
                                   [] (Elf64_Addr value, const FunctionSymbol& symbol) { return value < symbol.start; });
    if (after != symbols.begin() && offset < std::prev (after)->start + std::prev (after)->size)
        result.function = std::prev (after)->name;
    else if (info.dli_sname != nullptr)
        result.function = info.dli_sname;
    return result;
}
} // namespace morva::test

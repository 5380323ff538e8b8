#pragma once

// The XML parser descends once per nested element, so a text nested deeply
// enough would exhaust the stack of the thread that parses it. This scan walks
// the text exactly as the parser reads it, without recursion, and tells how
// deep its elements nest before the parser is let at it.

namespace xml_tools
{

// The deepest element nesting a reader accepts.
constexpr int kMaxElementNesting = 512;

struct SNestingScan
{
    enum class Outcome
    {
        Parses,    // the parser accepts the text; depth is its tree's
        TooDeep,   // an element would lie deeper than the limit
        Malformed, // the parser stops with message at where
    };
    Outcome outcome = Outcome::Parses;
    // The deepest element met (the root element is at depth 1).
    int depth = 0;
    // TooDeep: the '<' of the first element beyond the limit; Malformed: the
    // place the parser reports.
    const char* where = nullptr;
    const char* message = nullptr;
};

// Scans text (read up to its first NUL, as the parser reads it) for the
// parse flags given; only the flags of rapidxml::parse_full may be set.
SNestingScan ScanElementNesting(const char* text, int flags, int limit);

} // namespace xml_tools

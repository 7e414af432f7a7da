#pragma once
// `quillon-check lint CONTENT`: the packer's content checks without packing, over a content
// folder, one book or one chapter, printed for a person (grouped by file, each problem with its
// JSON path and a line saying how to mend it) or as JSON for tools.

#include <filesystem>
#include <ostream>
#include <string>

namespace QuillonCheck {

struct LintOptions {
    std::filesystem::path content;    // a content folder, a book folder or a chapter folder
    std::string book;                 // --book: only this book
    std::string chapter;              // --chapter: only this chapter (of the book)
    std::filesystem::path resources;  // the client's built-in resources, which count as present
    bool json = false;
    bool warnings = true;
    bool strict = false;              // warnings fail too
};

// 0: no errors (warnings allowed unless strict); 1: errors; 2: the content cannot be read.
int RunLint(const LintOptions& options, std::ostream& out, std::ostream& err);

}  // namespace QuillonCheck

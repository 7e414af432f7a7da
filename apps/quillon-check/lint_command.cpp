/*
 * Finds the content, has the packer run its checks over the chosen scope without writing bundles,
 * and turns the resulting problem list into text or JSON. The report stays in the run function
 * while both printers get pointers into it, so it must outlive the printing. Errors and warnings
 * are counted over the full list before hidden warnings are dropped, so the totals and the exit
 * code do not depend on what is shown.
 */
#include "lint_command.h"

#include "core/json.h"
#include "pack/content_location.h"
#include "pack/packer.h"

#include <fmt/format.h>

#include <map>
#include <vector>

namespace QuillonCheck {

using Quillon::Pack::PackProblem;

namespace {

// Adds a bare "s" unless n is 1, so it suits only words with a regular plural: 0 gives "0 errors",
// 1 gives "1 error".
std::string Plural(std::size_t n, const char* word) { return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s"); }

void PrintText(const std::vector<const PackProblem*>& problems, std::ostream& out) {
    // By file, in the order files first appear; within a file in the order found.
    std::vector<std::string> files;
    // The map sorts by file name; the separate vector is what keeps the order of first appearance.
    std::map<std::string, std::vector<const PackProblem*>> byFile;
    for (const PackProblem* problem : problems) {
        // This test has to come before the operator[] below, which creates the entry: the other
        // way round no file would count as new and nothing would be printed.
        if (!byFile.contains(problem->file)) files.push_back(problem->file);
        byFile[problem->file].push_back(problem);
    }
    for (const std::string& file : files) {
        out << file << "\n";
        for (const PackProblem* p : byFile[file]) {
            // The severity is padded to seven characters, the length of "warning", so the paths
            // line up. A problem without a JSON path also loses the ": " before its message.
            out << fmt::format("  {:<7} {}{}{}\n", p->isError ? "error" : "warning", p->jsonPath,
                               p->jsonPath.empty() ? "" : ": ", p->message);
            if (!p->fix.empty()) out << "          fix: " << p->fix << "\n";
        }
    }
}

void PrintJson(const Quillon::Pack::ContentLocation& where, const std::vector<const PackProblem*>& problems,
               std::size_t errors, std::size_t warnings, std::ostream& out) {
    using Quillon::Core::JsonNode;
    JsonNode doc = JsonNode::Object();
    doc.Set("content", JsonNode(where.rootLabel));
    // An empty book or chapter means the check was not narrowed to one; tools get null for it, not
    // an empty string.
    doc.Set("book", where.book.empty() ? JsonNode::Null() : JsonNode(where.book));
    doc.Set("chapter", where.chapter.empty() ? JsonNode::Null() : JsonNode(where.chapter));
    doc.Set("errors", JsonNode(static_cast<std::int64_t>(errors)));
    doc.Set("warnings", JsonNode(static_cast<std::int64_t>(warnings)));
    // The reference leads to the array inside doc, so items pushed below land there without
    // another Set.
    JsonNode& list = doc.Set("problems", JsonNode::Array());
    for (const PackProblem* p : problems) {
        JsonNode item = JsonNode::Object();
        item.Set("severity", JsonNode(p->isError ? "error" : "warning"));
        // A problem without a kind is reported as "content", so tools do not meet an empty kind.
        item.Set("kind", JsonNode(p->kind.empty() ? std::string("content") : p->kind));
        item.Set("file", JsonNode(p->file));
        item.Set("path", JsonNode(p->jsonPath));
        item.Set("message", JsonNode(p->message));
        item.Set("fix", JsonNode(p->fix));
        list.Push(std::move(item));
    }
    out << doc.ToString(2) << "\n";
}

}  // namespace

int RunLint(const LintOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    auto where = Quillon::Pack::LocateContent(options.content, options.book, options.chapter, &error);
    if (!where) {
        err << "quillon-check lint: " << error << "\n";
        return 2;
    }

    Quillon::Pack::PackOptions pack;
    pack.source = where->root;
    pack.sourceLabel = where->rootLabel;
    pack.builtInResources = options.resources;
    pack.checkOnly = true;
    pack.scope = {where->book, where->chapter};
    const Quillon::Pack::PackReport report = Quillon::Pack::Pack(pack);
    if (!report.failure.empty()) {
        err << "quillon-check lint: " << report.failure << "\n";
        return 2;
    }

    // These point into report.problems; the report is const, so the vector cannot reallocate under
    // them.
    std::vector<const PackProblem*> shown;
    std::size_t errors = 0, warnings = 0;
    for (const PackProblem& problem : report.problems) {
        // Counted before the filter below, so --no-warnings hides the lines but not their number
        // in the summary.
        problem.isError ? ++errors : ++warnings;
        if (problem.isError || options.warnings) shown.push_back(&problem);
    }
    const std::string scope = where->chapter.empty()
                                  ? (where->book.empty() ? std::string("every book") : "book " + where->book)
                                  : fmt::format("chapter {} of book {}", where->chapter, where->book);
    if (options.json) {
        PrintJson(*where, shown, errors, warnings, out);
    } else {
        PrintText(shown, out);
        out << fmt::format("{}lint of {} ({}): {}, {}{}\n", shown.empty() ? "" : "\n", where->rootLabel, scope,
                           Plural(errors, "error"), Plural(warnings, "warning"),
                           errors > 0 ? "; quillon-pack refuses this content until the errors are mended" : "");
    }
    // Errors fail with or without strict. With 0 errors and 3 warnings the result is 0, or 1 when
    // strict, even if the warnings were not printed.
    if (errors > 0) return 1;
    return options.strict && warnings > 0 ? 1 : 0;
}

}  // namespace QuillonCheck

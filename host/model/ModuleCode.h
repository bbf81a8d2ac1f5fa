#pragma once

#include <string>
#include <string_view>

namespace quillon::host::model {

// The procedure kinds of the editor's object model.
enum class ProcKind { Proc = 0, Let = 1, Set = 2, Get = 3 };

// The line and procedure operations that a VBA editor CodeModule and an Access Module share.
// Lines are physical lines numbered from 1, as the editor's code pane shows them (hidden
// Attribute lines never count). Invalid arguments raise a quillon::Error, as the host does.
class ModuleCode {
public:
    virtual ~ModuleCode() = default;

    virtual long CountOfLines() const = 0;
    // The line number of the last line of the declarations section (0 when there is none).
    virtual long CountOfDeclarationLines() const = 0;
    // count lines from first, joined by CR LF, without a trailing CR LF.
    virtual std::string Lines(long first, long count) const = 0;
    // Name of the procedure holding the line (empty in the declarations) and its kind.
    virtual std::string ProcOfLine(long line, ProcKind& kind) const = 0;
    virtual long ProcStartLine(std::string_view name, ProcKind kind) const = 0;
    virtual long ProcBodyLine(std::string_view name, ProcKind kind) const = 0;
    virtual long ProcCountLines(std::string_view name, ProcKind kind) const = 0;
};

} // namespace quillon::host::model

#include "tools/read_error.h"

#include "text/location.h"

namespace tools {

std::string DescribeReadError(std::string_view path, std::string_view original,
                              const game::ReadError& error) {
  const game::Span span = game::LocateReadError(original, error);
  const text::Location at = text::LocationOf(original, span.offset);
  std::string shown(path);
  shown += ':' + std::to_string(at.line) + ':' + std::to_string(at.column) + ": " + error.text;
  shown += '\n';
  shown += at.lineText;
  shown += '\n';
  shown += text::CaretLine(at.lineText, at.column);
  shown += '\n';
  return shown;
}

}  // namespace tools

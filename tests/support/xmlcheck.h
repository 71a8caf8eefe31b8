// Checks of written XML: whether a document is well-formed, and the parts of a zip file (a workbook).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace orvalis::test {

/// Empty when `document` is well-formed XML, else libxml2's first complaint with its line.
std::string xmlProblem(std::string_view document);

/// The members of a zip file by name, inflated; throws std::runtime_error when it cannot be read.
std::map<std::string, std::string> zipMembers(std::string_view zip);

/// Empty when every ".xml" and ".rels" member of the workbook is well-formed, else the first problem
/// with the member's name.
std::string workbookXmlProblem(std::string_view workbook);

} // namespace orvalis::test

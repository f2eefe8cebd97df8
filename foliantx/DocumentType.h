#pragma once

#include <string>
#include <string_view>

// The MIME type of a document from its first bytes, for the types the print system converts
// (PDF, PostScript, plain text, common images). Empty when the type is not one of them.
std::string DetectDocumentType(std::string_view head);

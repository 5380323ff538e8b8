#pragma once

#include <string>

namespace Vantrel::JuceVantrelLib
{

// Copies the file or folder tree at source into targetFolder under its own
// name. An existing target of another kind is replaced; a folder onto a
// folder merges (same-named files replaced, others kept). Only regular files
// and folders are copied: links and special entries of the source are
// skipped with a log line, and a link met at the target is replaced as a
// link, never written through. A file system error is logged ("Error when
// copying file:") and gives false; what was copied stays.
bool CopyPathRecursively(const std::string& source, const std::string& targetFolder);
// Every entry of the source folder copied into targetFolder as above; false
// when source is not a folder or on a file system error.
bool CopyFolderContents(const std::string& source, const std::string& targetFolder);
// As CopyFolderContents, but also false when any file or folder anywhere in
// the tree failed to copy (skipped links and special entries are no failure).
bool CopyFolderContentsCompletely(const std::string& source, const std::string& targetFolder);

} // namespace Vantrel::JuceVantrelLib

#include "core/storage/DataDirectoryError.h"

namespace quillmere {

DataDirectoryError::DataDirectoryError(Case kind, std::filesystem::path folder)
    : m_case(kind)
    , m_path(std::move(folder))
    , m_text((kind == Case::notWritable ? "Data directory not writable: " : "Data directory in use by another Quillmere: ")
             + m_path.string())
{
}

DataDirectoryError DataDirectoryError::notWritable(std::filesystem::path folder)
{
    return DataDirectoryError(Case::notWritable, std::move(folder));
}

DataDirectoryError DataDirectoryError::inUse(std::filesystem::path folder)
{
    return DataDirectoryError(Case::inUse, std::move(folder));
}

} // namespace quillmere

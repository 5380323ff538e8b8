#pragma once

namespace Vantrel::WrapperLib
{

// Characters allowed in names that the user types.
inline constexpr const char* kAllowedNameChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
// Added to the names' characters for free-text fields.
inline constexpr const char* kAdditionalTextChars = ",;:!?=<>#/\\\"";

} // namespace Vantrel::WrapperLib

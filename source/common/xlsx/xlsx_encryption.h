// Workbooks saved with a password to open: the package is encrypted and
// kept, with what is needed to derive its key, in a compound file (streams
// "EncryptionInfo" and "EncryptedPackage"). Both encryptions that
// spreadsheet programs write are read: "standard" (AES-ECB, SHA-1 key
// derivation) and "agile" (AES-CBC in 4096-byte segments, a key derived with
// the hash the file names, SHA-1 to SHA-512), through OpenSSL.
#pragma once

#include <string>
#include <string_view>

#include "core/core_types.h"

namespace tabulon {

inline constexpr const char* rsEncryptedWithPassword = "the file is encrypted with a password";
inline constexpr const char* rsWrongPassword =
    "the password is not the one the file was encrypted with";

// Raised when an encrypted workbook is read without its password
// (IsWrongPassword false) or with another one (true): a caller that can ask
// the user for a password catches this, asks, and reads again.
class ETabulonPassword : public ETabulonReader {
 public:
  ETabulonPassword(bool AWrongPassword)
      : ETabulonReader(AWrongPassword ? rsWrongPassword : rsEncryptedWithPassword),
        FWrongPassword(AWrongPassword) {}
  bool IsWrongPassword() const { return FWrongPassword; }

 private:
  bool FWrongPassword;
};

// True when the data is a compound file holding an encrypted package.
bool IsEncryptedPackage(std::string_view AData);

// The package (zip archive) inside an encrypted workbook. Raises
// ETabulonPassword without a password or with a wrong one, ETabulonReader
// for a damaged container or an encryption that cannot be read (named).
std::string DecryptPackage(std::string_view AData, const std::string& APassword);

}  // namespace tabulon

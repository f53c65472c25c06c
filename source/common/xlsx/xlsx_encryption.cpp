/*
 * Recognises workbooks encrypted with a password and turns them back into the plain package.
 * DecryptPackage reads both streams from the compound file, picks the agile or standard scheme
 * from the version numbers, and tries the password given or, when that is empty, a built-in one.
 * Both schemes run the password through IteratedHash, derive a key and test it against a stored
 * verifier before touching the package, so a wrong password ends in ETabulonPassword and not in
 * garbage. Damage and unsupported settings go through Raise as ETabulonReader. No state is kept
 * between calls.
 */
#include "xlsx/xlsx_encryption.h"

#include <openssl/evp.h>
#include <unicode/unistr.h>

#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "core/text_format.h"
#include "xlsx/cfb_reader.h"

namespace tabulon {

namespace {

using TBytes = std::string;

// Being noreturn, it may end a function that returns a value, as in AesCipher and HashByName.
[[noreturn]] void Raise(const std::string& AWhat) {
  throw ETabulonReader(FormatMsg("Encrypted workbook: %s", AWhat));
}

// Little-endian, assembled byte by byte, so neither alignment nor the machine's byte order
// matters. Reading past the end raises, which lets callers pass offsets taken from the file.
uint32_t U32(const TBytes& AData, size_t AOffset) {
  if (AOffset + 4 > AData.size()) Raise("the encryption information is cut short");
  const auto* p = reinterpret_cast<const uint8_t*>(AData.data() + AOffset);
  // The top byte is cast before the shift: as a signed int, a value of 0x80 or more would
  // overflow.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The inverse of U32: 258 gives the bytes 02 01 00 00.
TBytes LE32(uint32_t AValue) {
  TBytes b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((AValue >> (8 * i)) & 0xFF);
  return b;
}

// The password is hashed as UTF-16, low byte first, with no byte order mark or terminator: "A"
// becomes 41 00. The loop runs over code units, so a character outside the basic plane gives two
// units, four bytes.
TBytes PasswordBytes(const std::string& APassword) {
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(APassword);
  TBytes b;
  for (int32_t i = 0; i < u.length(); ++i) {
    const char16_t c = u.charAt(i);
    b += static_cast<char>(c & 0xFF);
    b += static_cast<char>(c >> 8);
  }
  return b;
}

// Frees the context on leaving the scope, also when Raise throws halfway through a digest.
struct TDigestCtx {
  EVP_MD_CTX* P = EVP_MD_CTX_new();
  ~TDigestCtx() { EVP_MD_CTX_free(P); }
};

// The digest of A followed by B, as if they were one string; with B left out, of A alone.
TBytes Hash(const EVP_MD* AMd, const TBytes& A, const TBytes& B = TBytes()) {
  TDigestCtx ctx;
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!ctx.P || EVP_DigestInit_ex(ctx.P, AMd, nullptr) != 1 ||
      EVP_DigestUpdate(ctx.P, A.data(), A.size()) != 1 ||
      EVP_DigestUpdate(ctx.P, B.data(), B.size()) != 1 || EVP_DigestFinal_ex(ctx.P, out, &len) != 1)
    Raise("hashing failed");
  return TBytes(reinterpret_cast<char*>(out), len);
}

// The iterated hash both encryptions start from: H(salt + password), then
// spin times H(iterator + previous).
TBytes IteratedHash(const EVP_MD* AMd, const TBytes& ASalt, const std::string& APassword,
                    uint32_t ASpinCount) {
  TBytes h = Hash(AMd, ASalt, PasswordBytes(APassword));
  TDigestCtx ctx;
  unsigned char buf[EVP_MAX_MD_SIZE];
  std::memcpy(buf, h.data(), h.size());
  // From here on buf and len hold the latest digest; each round reads them and then overwrites
  // them.
  unsigned int len = static_cast<unsigned int>(h.size());
  for (uint32_t i = 0; i < ASpinCount; ++i) {
    // The round number in the same byte order as LE32, built in place so that no string is
    // allocated per round.
    const unsigned char it[4] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                                 static_cast<unsigned char>(i >> 16),
                                 static_cast<unsigned char>(i >> 24)};
    // Input and output may share buf because the update has consumed it before the final call
    // writes. The iterator must go in before the previous digest; swapped, they would give another
    // key.
    if (EVP_DigestInit_ex(ctx.P, AMd, nullptr) != 1 || EVP_DigestUpdate(ctx.P, it, 4) != 1 ||
        EVP_DigestUpdate(ctx.P, buf, len) != 1 || EVP_DigestFinal_ex(ctx.P, buf, &len) != 1)
      Raise("hashing failed");
  }
  return TBytes(reinterpret_cast<char*>(buf), len);
}

// A key or initialisation vector of the size needed: cut, or padded with 0x36.
TBytes Fit(TBytes AValue, size_t ASize) {
  // A 20-byte SHA-1 digest stretched to a 32-byte key gets twelve bytes of 0x36 at its end, while
  // a 64-byte SHA-512 digest loses its last 32.
  AValue.resize(ASize, '\x36');
  return AValue;
}

// The key length in bytes selects the AES variant, so a key must have been brought to its final
// size before it gets here.
const EVP_CIPHER* AesCipher(size_t AKeyBytes, bool ACbc) {
  switch (AKeyBytes) {
    case 16:
      return ACbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24:
      return ACbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32:
      return ACbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default:
      Raise(FormatMsg("unsupported AES key size of %s bits", std::to_string(AKeyBytes * 8)));
  }
}

// AES decryption without padding of whole blocks (the data is cut to the
// block size first: a damaged length must not make OpenSSL fail).
TBytes AesDecrypt(const TBytes& AKey, const TBytes& AIv, std::string_view AData, bool ACbc) {
  // 4100 bytes of input are decrypted as 4096. The result can therefore be shorter than the input,
  // and callers compare its length with what they need.
  const size_t n = AData.size() - AData.size() % 16;
  struct TCtx {
    EVP_CIPHER_CTX* P = EVP_CIPHER_CTX_new();
    ~TCtx() { EVP_CIPHER_CTX_free(P); }
  } ctx;
  // One block more than the input, the room OpenSSL may ask for in an update.
  TBytes out(n + 16, '\0');
  int len1 = 0, len2 = 0;
  // Padding is switched off after the cipher is set and before any data goes in; otherwise the
  // final call would take the last block for padding and fail or drop bytes. In ECB mode the
  // vector is not used and callers pass an empty one.
  if (!ctx.P ||
      EVP_DecryptInit_ex(ctx.P, AesCipher(AKey.size(), ACbc), nullptr,
                         reinterpret_cast<const unsigned char*>(AKey.data()),
                         ACbc ? reinterpret_cast<const unsigned char*>(AIv.data()) : nullptr) !=
          1 ||
      EVP_CIPHER_CTX_set_padding(ctx.P, 0) != 1 ||
      EVP_DecryptUpdate(ctx.P, reinterpret_cast<unsigned char*>(out.data()), &len1,
                        reinterpret_cast<const unsigned char*>(AData.data()),
                        static_cast<int>(n)) != 1 ||
      EVP_DecryptFinal_ex(ctx.P, reinterpret_cast<unsigned char*>(out.data()) + len1, &len2) != 1)
    Raise("decryption failed");
  out.resize(static_cast<size_t>(len1 + len2));
  return out;
}

// AWhat names the value in the error message. An absent attribute arrives as empty text and is
// refused like a malformed one.
TBytes Base64(const char* AText, const char* AWhat) {
  std::string in;
  for (const char* p = AText; *p; ++p)
    if (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t') in += *p;
  // Whitespace had to go first, since line breaks inside the text would spoil the multiple of
  // four.
  if (in.empty() || in.size() % 4 != 0) Raise(FormatMsg("invalid %s", std::string(AWhat)));
  TBytes out(in.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()),
                                static_cast<int>(in.size()));
  if (n < 0) Raise(FormatMsg("invalid %s", std::string(AWhat)));
  // EVP_DecodeBlock counts the bytes that "=" stands for as decoded zeros. "QUI=" reports 3 bytes;
  // with one "=" taken off, the 2 real ones remain.
  size_t pad = 0;
  while (pad < 2 && in[in.size() - 1 - pad] == '=') ++pad;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

// Accepts the names with and without the hyphen; an empty name, from a missing attribute, raises
// too.
const EVP_MD* HashByName(const std::string& AName) {
  if (AName == "SHA1" || AName == "SHA-1") return EVP_sha1();
  if (AName == "SHA256" || AName == "SHA-256") return EVP_sha256();
  if (AName == "SHA384" || AName == "SHA-384") return EVP_sha384();
  if (AName == "SHA512" || AName == "SHA-512") return EVP_sha512();
  Raise(FormatMsg("unsupported hash algorithm \"%s\"", AName));
}

// The package size (8 bytes) and the encrypted data after it.
uint64_t PackageSize(const TBytes& APackage) {
  if (APackage.size() < 8) Raise("the encrypted package is cut short");
  // Low half first. This is the length of the plain package, which the callers use to cut off what
  // block alignment added at the end.
  return static_cast<uint64_t>(U32(APackage, 0)) | (static_cast<uint64_t>(U32(APackage, 4)) << 32);
}

// A hostile spin count would keep the reader busy for hours; writers use
// 100000.
constexpr uint32_t kMaxSpinCount = 10000000;

// The agile scheme, described by XML. The password does not encrypt the package itself: it unlocks
// a stored key, and that key decrypts the segments. The order is parameters, verifier, stored key,
// package.
TBytes DecryptAgile(const TBytes& AInfo, const TBytes& APackage, const std::string& APassword) {
  pugi::xml_document doc;
  // The XML starts after the 8 bytes of version and flags; DecryptPackage has made sure that they
  // are there, or the subtraction would wrap around.
  if (!doc.load_buffer(AInfo.data() + 8, AInfo.size() - 8))
    Raise("the encryption information is not readable XML");
  pugi::xml_node enc = doc.child("encryption");
  pugi::xml_node keyData = enc.child("keyData");
  pugi::xml_node key;
  // Keys for other kinds of encryptor are passed over by their uri. The name test also takes a
  // prefix other than "p"; if several elements match, the last one counts.
  for (pugi::xml_node ke : enc.child("keyEncryptors").children("keyEncryptor"))
    if (std::strcmp(ke.attribute("uri").value(),
                    "http://schemas.microsoft.com/office/2006/keyEncryptor/password") == 0)
      for (pugi::xml_node c : ke.children())
        if (std::strcmp(c.name(), "p:encryptedKey") == 0 ||
            std::strstr(c.name(), "encryptedKey") != nullptr)
          key = c;
  if (!keyData || !key) Raise("the file is not encrypted with a password (certificate only)");
  for (pugi::xml_node n : {keyData, key}) {
    if (std::strcmp(n.attribute("cipherAlgorithm").value(), "AES") != 0)
      Raise(FormatMsg("unsupported cipher \"%s\"",
                      std::string(n.attribute("cipherAlgorithm").value())));
    if (std::strcmp(n.attribute("cipherChaining").value(), "ChainingModeCBC") != 0)
      Raise(FormatMsg("unsupported chaining \"%s\"",
                      std::string(n.attribute("cipherChaining").value())));
  }
  const EVP_MD* keyMd = HashByName(key.attribute("hashAlgorithm").value());
  // A missing attribute reads as 0, which leaves just the first hash of salt and password.
  const uint32_t spin = key.attribute("spinCount").as_uint();
  if (spin > kMaxSpinCount) Raise(FormatMsg("spin count %s is out of range", std::to_string(spin)));
  const size_t keyBytes = key.attribute("keyBits").as_uint() / 8;
  const size_t blockSize = key.attribute("blockSize").as_uint();
  if (blockSize != 16) Raise("unsupported block size");
  const TBytes salt = Base64(key.attribute("saltValue").value(), "salt");
  const TBytes h = IteratedHash(keyMd, salt, APassword, spin);
  // The slow hash h is computed once; hashing it with a different 8-byte block key gives the
  // verifier input, the verifier hash and the stored key their separate keys.
  auto derive = [&](const char* ABlockKey) {
    return Fit(Hash(keyMd, h, TBytes(ABlockKey, 8)), keyBytes);
  };
  const TBytes iv = Fit(salt, blockSize);
  const TBytes verifierInput =
      AesDecrypt(derive("\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79"), iv,
                 Base64(key.attribute("encryptedVerifierHashInput").value(), "verifier"), true);
  const TBytes verifierHash = AesDecrypt(
      derive("\xd7\xaa\x0f\x6d\x30\x61\x34\x4e"), iv,
      Base64(key.attribute("encryptedVerifierHashValue").value(), "verifier hash"), true);
  // The decrypted input comes in whole blocks, so it is cut to the salt's length before it is
  // hashed.
  const size_t saltSize = key.attribute("saltSize").as_uint();
  const TBytes expected = Hash(keyMd, verifierInput.substr(0, saltSize));
  // The stored hash is block-aligned as well: a SHA-1 digest of 20 bytes sits in 32, and just the
  // first 20 are compared.
  if (verifierHash.size() < expected.size() ||
      verifierHash.compare(0, expected.size(), expected) != 0)
    throw ETabulonPassword(true);
  // The key the package is encrypted with. A 24-byte key is stored in 32 bytes, hence the cut.
  const TBytes secret = AesDecrypt(derive("\x14\x6e\x0b\xe7\xab\xac\xd0\xd6"), iv,
                                   Base64(key.attribute("encryptedKeyValue").value(), "key"), true)
                            .substr(0, keyBytes);
  if (secret.size() != keyBytes) Raise("the encrypted key is cut short");

  // The package, in segments of 4096 bytes, each with its own vector.
  const EVP_MD* dataMd = HashByName(keyData.attribute("hashAlgorithm").value());
  const TBytes dataSalt = Base64(keyData.attribute("saltValue").value(), "salt");
  const size_t dataBlock = keyData.attribute("blockSize").as_uint();
  if (dataBlock != 16 || keyData.attribute("keyBits").as_uint() / 8 != keyBytes)
    Raise("the key sizes do not match");
  const uint64_t size = PackageSize(APackage);
  std::string_view data(APackage);
  data.remove_prefix(8);
  // Compared before decrypting, so a size beyond the stored data is refused without doing the
  // work.
  if (size > data.size()) Raise("the encrypted package is cut short");
  TBytes out;
  out.reserve(data.size());
  // 10000 bytes make three segments, at 0, 4096 and 8192, the last with 1808 bytes. The cast keeps
  // the product from wrapping at 32 bits.
  for (uint32_t seg = 0; static_cast<uint64_t>(seg) * 4096 < data.size(); ++seg) {
    // The vector depends on the segment number, so segments cannot be chained or decrypted in one
    // call.
    const TBytes segIv = Fit(Hash(dataMd, dataSalt, LE32(seg)), dataBlock);
    out += AesDecrypt(secret, segIv, data.substr(static_cast<size_t>(seg) * 4096, 4096), true);
  }
  // Checked again because AesDecrypt drops an incomplete last block: with 30 bytes stored and a
  // size of 20, only 16 come out.
  if (out.size() < size) Raise("the encrypted package is cut short");
  out.resize(static_cast<size_t>(size));
  return out;
}

// The standard scheme, with binary fields at fixed offsets. Here the key derived from the password
// decrypts both the verifier and the package directly.
TBytes DecryptStandard(const TBytes& AInfo, const TBytes& APackage, const std::string& APassword) {
  // Version, flags, header size, header, verifier.
  const uint32_t headerSize = U32(AInfo, 8);
  if (headerSize < 32 || headerSize > AInfo.size()) Raise("the encryption header is damaged");
  const size_t header = 12;
  const uint32_t algId = U32(AInfo, header + 8);
  const uint32_t hashId = U32(AInfo, header + 12);
  const uint32_t keyBits = U32(AInfo, header + 16);
  if (algId != 0x660E && algId != 0x660F && algId != 0x6610)
    Raise(FormatMsg("unsupported cipher 0x%s (RC4 or older)", FormatMsg("%x", algId)));
  if (hashId != 0x8004 && hashId != 0) Raise("unsupported hash algorithm");
  if (keyBits != 128 && keyBits != 192 && keyBits != 256) Raise("unsupported key size");
  const size_t verifier = header + headerSize;
  const uint32_t saltSize = U32(AInfo, verifier);
  // The verifier takes 72 bytes: salt size, 16 of salt, 16 of encrypted verifier, 4 that are not
  // read here, and 32 of encrypted hash. This test keeps the substr calls below within the data.
  if (saltSize != 16 || verifier + 4 + 16 + 16 + 4 + 32 > AInfo.size())
    Raise("the encryption verifier is damaged");
  const TBytes salt = AInfo.substr(verifier + 4, 16);
  const TBytes encVerifier = AInfo.substr(verifier + 20, 16);
  const TBytes encVerifierHash = AInfo.substr(verifier + 40, 32);

  const EVP_MD* sha1 = EVP_sha1();
  const TBytes hFinal = Hash(sha1, IteratedHash(sha1, salt, APassword, 50000), LE32(0));
  // Two 64-byte blocks filled with different constants; the 20 bytes of the hash are XORed into
  // the front and the other 44 keep the fill.
  TBytes b1(64, '\x36'), b2(64, '\x5c');
  for (size_t i = 0; i < hFinal.size(); ++i) {
    b1[i] = static_cast<char>(b1[i] ^ hFinal[i]);
    b2[i] = static_cast<char>(b2[i] ^ hFinal[i]);
  }
  // The two digests give 40 bytes, of which 16, 24 or 32 are used. One digest of 20 would be too
  // short for the larger keys.
  const TBytes key = (Hash(sha1, b1) + Hash(sha1, b2)).substr(0, keyBits / 8);
  const TBytes verifierPlain = AesDecrypt(key, TBytes(), encVerifier, false);
  const TBytes hashPlain = AesDecrypt(key, TBytes(), encVerifierHash, false);
  // The SHA-1 digest is 20 bytes long; the remaining 12 of the decrypted 32 are filler.
  if (hashPlain.compare(0, 20, Hash(sha1, verifierPlain)) != 0) throw ETabulonPassword(true);

  const uint64_t size = PackageSize(APackage);
  std::string_view data(APackage);
  data.remove_prefix(8);
  if (size > data.size()) Raise("the encrypted package is cut short");
  TBytes out = AesDecrypt(key, TBytes(), data, false);
  if (out.size() < size) Raise("the encrypted package is cut short");
  out.resize(static_cast<size_t>(size));
  return out;
}

}  // namespace

// The signature test comes first, so ordinary files are turned away without being parsed. A
// compound file too damaged to read counts as not encrypted and raises nothing.
bool IsEncryptedPackage(std::string_view AData) {
  if (!HasCompoundFileSignature(AData)) return false;
  try {
    TsCompoundFile cfb(AData);
    return cfb.HasStream("EncryptionInfo") && cfb.HasStream("EncryptedPackage");
  } catch (const ETabulonReader&) {
    return false;
  }
}

std::string DecryptPackage(std::string_view AData, const std::string& APassword) {
  TsCompoundFile cfb(AData);
  TBytes info, package;
  if (!cfb.ReadStream("EncryptionInfo", info) || !cfb.ReadStream("EncryptedPackage", package))
    Raise("the container holds no encrypted package");
  if (info.size() < 8) Raise("the encryption information is cut short");
  const auto* v = reinterpret_cast<const uint8_t*>(info.data());
  // Two 16-bit numbers, low byte first: 04 00 04 00 is version 4.4, agile, and 03 00 02 00 is 3.2,
  // standard.
  const int major = v[0] | (v[1] << 8), minor = v[2] | (v[3] << 8);
  const bool agile = major == 4 && minor == 4;
  const bool standard = (major == 3 || major == 4) && minor == 2;
  if (!agile && !standard)
    Raise(FormatMsg("unsupported encryption version %s.%s", std::to_string(major),
                    std::to_string(minor)));
  auto decrypt = [&](const std::string& APass) {
    return agile ? DecryptAgile(info, package, APass) : DecryptStandard(info, package, APass);
  };
  if (!APassword.empty()) return decrypt(APassword);
  // A workbook protected only against changes is encrypted with the
  // password the format defines for that, and opens without asking.
  try {
    return decrypt("VelvetSweatshop");
  } catch (const ETabulonPassword&) {
    // The caller gave no password, so the failed attempt is reported as "password needed" and not
    // as "wrong password". Other reader errors pass through unchanged.
    throw ETabulonPassword(false);
  }
}

}  // namespace tabulon

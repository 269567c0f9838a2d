/*
 * Turns the encryption operations into commands: a method picks its constant from the table below
 * and hands it, with its arguments, to CallUnlessLocal. Nothing is remembered here, so asking
 * twice whether the object is encrypted makes two separate calls. Data and structure have their
 * own commands for using, changing and verifying a key, and no method here calls its counterpart.
 */
#include "objects/encryptable.h"

#include "core/kinds.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<Bool()>         kIsEncrypted          {0xE5A2117D};
constexpr Command<Bool()>         kIsStructureEncrypted {0x2D3B5103};
// The type in angle brackets gives the result and then the arguments in the order in which the
// method passes them, so a signature has to change here and in its method together.
constexpr Command<void(Key)>      kUseKey               {0xA50E56AA};
constexpr Command<Bool()>         kRequiresKey          {0xDC920638};
constexpr Command<Bool()>         kCanBeEncrypted       {0xABCEEB53};
constexpr Command<void(Key)>      kEncrypt              {0xD89FE4DA};
constexpr Command<void(Key)>      kDecrypt              {0x60D95C2C};
// Both arguments have one type, so the compiler cannot notice swapped keys: the old key goes
// first, then the new one.
constexpr Command<void(Key, Key)> kChangeKey            {0x6BBD54CC};
constexpr Command<void(Key)>      kVerifyKey            {0xFA6B2990};
constexpr Command<void(Key)>      kUseStructureKey      {0xC002FC50};
constexpr Command<void(Key)>      kEncryptStructure     {0x7722B028};
constexpr Command<void(Key)>      kDecryptStructure     {0xB24E4C88};
constexpr Command<void(Key, Key)> kChangeStructureKey   {0x2F863894};
constexpr Command<void(Key)>      kVerifyStructureKey   {0x17FAEEFE};
constexpr Command<ULong(Object)>  kRegisterChild        {0x9A52EFC1};
constexpr Command<ULong(Object)>  kUnRegisterChild      {0xE9B146E6};
// clang-format on

using KeyPtr = smart_ptr<EncryptionKey>;

} // namespace

bool YC_Gen_Encryptable::get_IsEncrypted() const { return CallUnlessLocal(kIsEncrypted); }
bool YC_Gen_Encryptable::get_IsStructureEncrypted() const { return CallUnlessLocal(kIsStructureEncrypted); }

void YC_Gen_Encryptable::UseEncryptionKey(KeyPtr key) { CallUnlessLocal(kUseKey, key); }
bool YC_Gen_Encryptable::RequiresEncryptionKey() const { return CallUnlessLocal(kRequiresKey); }
bool YC_Gen_Encryptable::CanBeEncrypted() const { return CallUnlessLocal(kCanBeEncrypted); }
void YC_Gen_Encryptable::Encrypt(KeyPtr key) { CallUnlessLocal(kEncrypt, key); }
void YC_Gen_Encryptable::Decrypt(KeyPtr key) { CallUnlessLocal(kDecrypt, key); }
void YC_Gen_Encryptable::ChangeEncryptionKey(KeyPtr oldKey, KeyPtr newKey) {
    CallUnlessLocal(kChangeKey, oldKey, newKey);
}
// No result comes back, so a caller cannot read a verdict from a return value.
void YC_Gen_Encryptable::VerifyEncryptionKey(KeyPtr key) const { CallUnlessLocal(kVerifyKey, key); }

void YC_Gen_Encryptable::UseStructureEncryptionKey(KeyPtr key) { CallUnlessLocal(kUseStructureKey, key); }
void YC_Gen_Encryptable::EncryptStructure(KeyPtr key) { CallUnlessLocal(kEncryptStructure, key); }
void YC_Gen_Encryptable::DecryptStructure(KeyPtr key) { CallUnlessLocal(kDecryptStructure, key); }
void YC_Gen_Encryptable::ChangeStructureEncryptionKey(KeyPtr oldKey, KeyPtr newKey) {
    CallUnlessLocal(kChangeStructureKey, oldKey, newKey);
}
void YC_Gen_Encryptable::VerifyStructureEncryptionKey(KeyPtr key) const { CallUnlessLocal(kVerifyStructureKey, key); }

// The child comes as a plain pointer and this method takes no reference itself, so the caller has
// to keep it alive at least until the call returns.
unsigned int YC_Gen_Encryptable::RegisterChildObject(I_Encryptable* child) {
    return CallUnlessLocal(kRegisterChild, child);
}
unsigned int YC_Gen_Encryptable::UnRegisterChildObject(I_Encryptable* child) {
    return CallUnlessLocal(kUnRegisterChild, child);
}

} // namespace zem

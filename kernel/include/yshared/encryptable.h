#pragma once

#include <yshared/encryption_key.h>

namespace zem {

/// The encryption of a database, a table or a field, which the server carries out. Keys travel as they are, so use
/// TLS; the library keeps none. A key that the server refuses is an `xConnectionError`.
class YSHARED_API I_Encryptable : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_Encryptable;

    virtual bool get_IsEncrypted() const = 0;
    virtual bool get_IsStructureEncrypted() const = 0;

    virtual void UseEncryptionKey(smart_ptr<EncryptionKey> key) = 0;
    virtual bool RequiresEncryptionKey() const = 0;
    virtual bool CanBeEncrypted() const = 0;
    virtual void Encrypt(smart_ptr<EncryptionKey> key) = 0;
    virtual void Decrypt(smart_ptr<EncryptionKey> key) = 0;
    virtual void ChangeEncryptionKey(smart_ptr<EncryptionKey> oldKey, smart_ptr<EncryptionKey> newKey) = 0;
    virtual void VerifyEncryptionKey(smart_ptr<EncryptionKey> key) const = 0;

    virtual void UseStructureEncryptionKey(smart_ptr<EncryptionKey> key) = 0;
    virtual void EncryptStructure(smart_ptr<EncryptionKey> key) = 0;
    virtual void DecryptStructure(smart_ptr<EncryptionKey> key) = 0;
    virtual void ChangeStructureEncryptionKey(smart_ptr<EncryptionKey> oldKey, smart_ptr<EncryptionKey> newKey) = 0;
    virtual void VerifyStructureEncryptionKey(smart_ptr<EncryptionKey> key) const = 0;

    virtual unsigned int RegisterChildObject(I_Encryptable* child) = 0;
    virtual unsigned int UnRegisterChildObject(I_Encryptable* child) = 0;
};

} // namespace zem

/*
 * Declares the overrides for encrypting, checking keys and registering children, with one set for
 * the data and one for the structure. The connectable base is inherited virtually, so a class that
 * combines this face with others that do the same holds one connectable part, shared by them.
 */
#pragma once

#include "core/connectable.h"

#include <yshared/encryptable.h>

namespace zem {

/// The encryptable face of databases, tables and fields.
class YC_Gen_Encryptable : public I_Encryptable, public virtual YC_Connectable_Imp {
public:
    bool get_IsEncrypted() const override;
    bool get_IsStructureEncrypted() const override;
    void UseEncryptionKey(smart_ptr<EncryptionKey> key) override;
    bool RequiresEncryptionKey() const override;
    bool CanBeEncrypted() const override;
    void Encrypt(smart_ptr<EncryptionKey> key) override;
    void Decrypt(smart_ptr<EncryptionKey> key) override;
    // Both keys are smart pointers taken by value, so the method has its own hold on them for as
    // long as it runs.
    void ChangeEncryptionKey(smart_ptr<EncryptionKey> oldKey, smart_ptr<EncryptionKey> newKey) override;
    void VerifyEncryptionKey(smart_ptr<EncryptionKey> key) const override;
    void UseStructureEncryptionKey(smart_ptr<EncryptionKey> key) override;
    void EncryptStructure(smart_ptr<EncryptionKey> key) override;
    void DecryptStructure(smart_ptr<EncryptionKey> key) override;
    void ChangeStructureEncryptionKey(smart_ptr<EncryptionKey> oldKey, smart_ptr<EncryptionKey> newKey) override;
    void VerifyStructureEncryptionKey(smart_ptr<EncryptionKey> key) const override;
    unsigned int RegisterChildObject(I_Encryptable* child) override;
    unsigned int UnRegisterChildObject(I_Encryptable* child) override;
};

} // namespace zem

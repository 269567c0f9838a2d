#pragma once

#include <yshared/unknown.h>

namespace zem {

/// Lets a language binding tie its own wrapper to an object of the library.
class YSHARED_API I_ForeignPlugin : public I_Unknown {
public:
    static constexpr unsigned int kInterfaceID = kIID_ForeignPlugin;

    virtual void* get_Xtra() const = 0;
    virtual void put_Xtra(void* xtra) = 0;

    /// The binding's own pointer to the object, which is set to null when the object is destroyed.
    virtual void** get_BackRef() const = 0;
    virtual void put_BackRef(void** backRef) = 0;

    /// Called while the object is destroyed. Only `get_Xtra` and `get_BackRef` may still be asked of the argument.
    virtual void put_Finalize(void (*finalize)(I_ForeignPlugin*)) = 0;
};

class YSHARED_API ForeignPlugin_imp : public I_ForeignPlugin {
public:
    ~ForeignPlugin_imp() override {
        if (mFinalize)
            mFinalize(this);
        if (mBackRef)
            *mBackRef = nullptr;
    }

    void* get_Xtra() const override { return mXtra; }
    void put_Xtra(void* xtra) override { mXtra = xtra; }
    void** get_BackRef() const override { return mBackRef; }
    void put_BackRef(void** backRef) override { mBackRef = backRef; }
    void put_Finalize(void (*finalize)(I_ForeignPlugin*)) override { mFinalize = finalize; }

private:
    void** mBackRef = nullptr;
    void* mXtra = nullptr;
    void (*mFinalize)(I_ForeignPlugin*) = nullptr;
};

} // namespace zem

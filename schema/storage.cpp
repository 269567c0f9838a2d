/*
 * Turns each storage operation into one command and hands its answer straight back, with no state
 * kept in these methods.
 */
#include "schema/storage.h"

namespace zem {
namespace {

// clang-format off
constexpr Command<Bool()>     kExists        {0x20AB33D9};
// Several commands share a signature, as `kIsOpen` and `kIsReadOnly` do, so a method that names
// the wrong one still compiles; only the code tells them apart.
constexpr Command<Bool()>     kIsOpen        {0x39FAD6B7};
constexpr Command<Bool()>     kIsReadOnly    {0x28880717};
constexpr Command<void(Bool)> kPutIsReadOnly {0x2CA33A0D};
// Wider than the `ULong` answers, which end up in an unsigned int and stop at 4294967295.
constexpr Command<ULLong()>   kSize          {0x91F0FCA3};
constexpr Command<void()>     kCreate        {0x62604270};
constexpr Command<void()>     kOpen          {0x21D23452};
constexpr Command<void()>     kClose         {0xC161314B};
constexpr Command<void()>     kFlush         {0x48C7236D};
constexpr Command<void()>     kThrowOut      {0x5BD27680};
// clang-format on

} // namespace

bool YC_Gen_Storage::get_Exists() const { return Call(kExists); }
bool YC_Gen_Storage::get_IsOpen() const { return Call(kIsOpen); }
bool YC_Gen_Storage::get_IsReadOnly() const { return Call(kIsReadOnly); }
void YC_Gen_Storage::put_IsReadOnly(bool isReadOnly) { Call(kPutIsReadOnly, isReadOnly); }
unsigned long long YC_Gen_Storage::get_Size() const { return Call(kSize); }

void YC_Gen_Storage::Create() { Call(kCreate); }
void YC_Gen_Storage::Open() { Call(kOpen); }
void YC_Gen_Storage::Close() { Call(kClose); }
void YC_Gen_Storage::Flush() { Call(kFlush); }
void YC_Gen_Storage::ThrowOut() { Call(kThrowOut); }

} // namespace zem

/*
 * Keeps a statement's bindings on the client and sends them along when the statement runs. The
 * Bind methods only change mBindings; SqlExecute sends all of its rows, while the selects and
 * queries go through Run and send one. A statement belongs to the database that made it and can
 * also be listed by others that received it. Each run asks for the owner anew through StOwner and
 * is refused once there is none. Bindings, lists and requests are all guarded by the connection's
 * lock.
 */
#include "sql/statement.h"

#include "sql/bindings.h"

#include <algorithm>
#include <vector>

namespace zem::ysql {
namespace {

// clang-format off
constexpr Command<Text()>                              kQueryText {0x23011CB6};
constexpr Command<void()>                              kInit      {0x4052FA61};
constexpr Command<void(CursorOptions, Values)>         kSelect    {0xACA91CFB};
// Takes the whole set of rows, where the commands around it that return cursors take the values of
// a single row.
constexpr Command<ULong(Bindings)>                     kExecute   {0x9F6484C3};
constexpr Command<void(CursorOptions, Values)>         kQuery     {0x8B30F025};
constexpr Command<void(UShort, CursorOptions, Values)> kQueryEx   {0x967BBC9E};
// clang-format on

/// Refuses with the code and the text that callers know, and with words that say what happened in `what()`.
[[noreturn]] void Refuse(char const* text, std::string const& words) {
    xFeatureError error(kErrorNotSupported, text);
    // The brackets matter: text is a plain pointer, and adding ": " to it directly would not
    // compile. A null array given to Bind yields "inBindings == null: Bind was given no array,
    // ..." as the summary, while the error's own text stays "inBindings == null".
    error.put_Summary(text + (": " + words));
    throw error;
}

class YC_SqlStatement final : public Proxy<Faces<I_SqlStatement>, I_SqlStatement, YC_Connectable_Imp> {
public:
    // Only takes hold of the owner's list. SqlStatement_CreateInstance puts the statement into it,
    // once the object is complete.
    explicit YC_SqlStatement(YC_SqlDatabase const& owner) : mSiblings(owner.get_Statements()) {}

    String get_Query() const override { return Call(kQueryText); }
    smart_ptr<I_SqlDatabase> get_SqlDatabase() const override { return mSiblings->OwnerOf(*this); }

    // One row is bound as an array of rows with a single entry. Null is passed on as null, so that
    // the other overload refuses it.
    void Bind(smart_ptr<ValueArray> row) override { Bind(row ? new ValueRows{row} : nullptr); }
    void Bind(smart_ptr<ValueRows> rows) override;

    void Bind_null(unsigned int index) override;
    void Bind_bool(unsigned int index, bool number) override {
        Set(index, kBooleanType, &I_Value::put_Boolean, number);
    }
    void Bind_uint8(unsigned int index, unsigned char number) override {
        Set(index, kByteType, &I_Value::put_Byte, number);
    }
    void Bind_uint16(unsigned int index, unsigned short number) override {
        Set(index, kUShortType, &I_Value::put_UShort, number);
    }
    void Bind_int16(unsigned int index, short number) override { Set(index, kShortType, &I_Value::put_Short, number); }
    void Bind_uint32(unsigned int index, unsigned int number) override {
        Set(index, kULongType, &I_Value::put_ULong, number);
    }
    void Bind_int32(unsigned int index, int number) override { Set(index, kLongType, &I_Value::put_Long, number); }
    void Bind_uint64(unsigned int index, unsigned long long number) override {
        Set(index, kULLongType, &I_Value::put_ULLong, number);
    }
    void Bind_int64(unsigned int index, long long number) override {
        Set(index, kLLongType, &I_Value::put_LLong, number);
    }
    void Bind_float(unsigned int index, float number) override { Set(index, kFloatType, &I_Value::put_Float, number); }
    void Bind_double(unsigned int index, double number) override {
        Set(index, kDoubleType, &I_Value::put_Double, number);
    }
    void Bind_string(unsigned int index, String const& text) override {
        // The type is spelled out because deduction would find String from the text but String
        // const& from the setter, and fail on the conflict.
        Set<String const&>(index, kStringType, &I_Value::put_String, text);
    }
    void Bind_binary(unsigned int index, void const* bytes, unsigned int size) override;
    void Bind_value(unsigned int index, smart_ptr<I_Value> value) override;

    void Init() override;
    void AddBindRow() override;

    smart_ptr<I_Cursor> SqlSelect(ECursorLocation location, ELockType lockType, ECursorDirection direction) override {
        return Run(&YC_SqlDatabase::ReceiveCursor, kSelect, {location, lockType, direction});
    }
    unsigned int SqlExecute() override;
    smart_ptr<QueryResult> SqlQuery(ECursorLocation location, ELockType lockType, ECursorDirection direction) override {
        return Run(&YC_SqlDatabase::ReceiveQuery, kQuery, {location, lockType, direction});
    }
    smart_ptr<QueryResult> SqlQueryEx(unsigned short flags, ECursorLocation location, ELockType lockType,
                                      ECursorDirection direction) override {
        // The flags are the last argument here but travel first, as kQueryEx has them ahead of the
        // options.
        return Run(&YC_SqlDatabase::ReceiveQuery, kQueryEx, {location, lockType, direction}, flags);
    }

private:
    /// Holds the database, if the statement still has one, and the connection's lock while the request is made. The
    /// decoding of a long reply gives the lock up, and a `Close` on another thread may come then: a cursor has joined
    /// its database before that, so the close detaches it just as if it had come after the statement returned. The
    /// reference may be the last, so it outlives the lock.
    class StOwner {
    public:
        explicit StOwner(YC_SqlStatement const& statement) : mLock(statement.ConnectionLock()) {
            // Assigned in the body and not in the initialiser list: mOwner is declared before
            // mLock and so is initialised first, when the lock is not yet held.
            mOwner = statement.mSiblings->OwnerOf(statement);
        }

        YC_SqlDatabase* get() const { return mOwner.get(); }

        void Require() const {
            if (!mOwner)
                Refuse("Using invalid SqlStatement",
                       "the statement cannot run, because the database that made it has been closed or destroyed, or "
                       "has removed it, and the server has let go of it. Make it anew with CreateStatement");
        }

    private:
        // Members are destroyed in reverse order, so the lock goes first and this reference after
        // it. Swapping the two lines would let the database be destroyed under the lock.
        smart_ptr<YC_SqlDatabase> mOwner;
        std::scoped_lock<Thread_Mutex_Recursive_Posix> mLock;
    };

    // Finds the value at the index for the given type and writes it through the setter, all under
    // one lock, so that another thread cannot replace the bindings in between. Type and setter
    // have to belong together, as kByteType does with put_Byte.
    template <class Content>
    void Set(unsigned int index, EValueType type, void (I_Value::*setter)(Content), Content content) {
        std::scoped_lock const lock(ConnectionLock());
        (mBindings.ValueFor(index, type).*setter)(content);
    }

    // The common path of the selects and queries. The receiver decides the result: ReceiveCursor
    // makes a cursor of the reply, ReceiveQuery a query result. The owner is held until the
    // receiver has returned.
    template <class Result, class Signature, class... Flags>
    Result Run(Result (YC_SqlDatabase::*receive)(Exchange&, CursorOptions const&), Command<Signature> command,
               CursorOptions const& options, Flags... flags) {
        StOwner const owner(*this);
        owner.Require();
        // Checked before anything is sent. With two rows bound this throws, and the rows stay
        // bound, so SqlExecute can still send them both.
        if (mBindings.get_RowCount() > 1)
            throw xFeatureError(kErrorNotSupported, "Using multi-row binding in SqlSelect()");
        auto call = BeginCall(command, flags..., options, mBindings.get_FirstRow());
        call.Run();
        return (owner.get()->*receive)(call, options);
    }

public:
    // Takes no lock itself, so the caller must hold the connection's. A list that is already
    // known, the owner's included, is left alone, which keeps the statement from being added to it
    // twice.
    void ListIn(smart_ptr<Dependents<I_SqlStatement>> const& list) {
        if (list == mSiblings || std::find(mOtherLists.begin(), mOtherLists.end(), list) != mOtherLists.end())
            return;
        list->Add(*this);
        mOtherLists.push_back(list);
    }

    // Being dropped by the owner ends the statement: it leaves the other lists and the registry
    // too. Being dropped by another database only removes the record of that list, and the
    // statement can still run.
    void Unlisted(smart_ptr<Dependents<I_SqlStatement>> const& list) noexcept {
        if (list == mSiblings) {
            LeaveAllLists();
            Unregister();
        } else {
            std::erase(mOtherLists, list);
        }
    }

private:
    void LeaveAllLists() noexcept {
        mSiblings->Remove(*this);
        // The exchange empties mOtherLists before the loop starts, and the loop walks the vector
        // taken out of it, so a change to the field during a Remove cannot disturb the walk.
        for (auto const& list : std::exchange(mOtherLists, {}))
            list->Remove(*this);
    }

    void OnLastRelease() noexcept override;

    // A counted hold on the list and not on the database, so a statement alone does not keep its
    // database alive.
    smart_ptr<Dependents<I_SqlStatement>> const mSiblings;          // Those of the database that made it: its owner.
    std::vector<smart_ptr<Dependents<I_SqlStatement>>> mOtherLists; // Of the others that received it. Under the lock.
    Bindings mBindings;                                             // Under the connection's lock.
};

void YC_SqlStatement::Bind(smart_ptr<ValueRows> rows) {
    if (!rows)
        Refuse("inBindings == null", "Bind was given no array, so the bindings are as they were");
    std::scoped_lock const lock(ConnectionLock());
    mBindings.Replace(std::move(rows));
}

void YC_SqlStatement::Bind_null(unsigned int index) {
    std::scoped_lock const lock(ConnectionLock());
    mBindings.BindNull(index);
}

void YC_SqlStatement::Bind_binary(unsigned int index, void const* bytes, unsigned int size) {
    auto const* const begin = static_cast<char const*>(bytes);
    // A null pointer is fine with a size of 0, as begin and end are then equal. With any other
    // size it is checked before the lock is taken and the bindings are touched.
    if (size != 0)
        Required(begin, "The bytes");
    std::scoped_lock const lock(ConnectionLock());
    mBindings.ValueFor(index, kFixedBinaryType).put_String(begin, begin + size);
}

void YC_SqlStatement::Bind_value(unsigned int index, smart_ptr<I_Value> value) {
    std::scoped_lock const lock(ConnectionLock());
    // A null pointer is not an error here, unlike in Bind: it binds a null at that index.
    if (value)
        mBindings.BindCopy(index, value);
    else
        mBindings.BindNull(index);
}

void YC_SqlStatement::Init() {
    std::scoped_lock const lock(ConnectionLock());
    // Null is passed on purpose to drop the rows, though Bind refuses it from callers. The rows go
    // before the server is asked, so they are gone even if the call throws.
    mBindings.Replace(nullptr);
    Call(kInit);
}

void YC_SqlStatement::AddBindRow() {
    std::scoped_lock const lock(ConnectionLock());
    mBindings.AddRow();
}

unsigned int YC_SqlStatement::SqlExecute() {
    StOwner const owner(*this);
    owner.Require();
    return Call(kExecute, mBindings);
}

// A detached statement sends nothing: the server has let go of it, and may have given its id to another object.
void YC_SqlStatement::OnLastRelease() noexcept {
    StOwner const owner(*this);
    Proxy::OnLastRelease();
    // This method is noexcept, and an exception that left it would end the program, so a failed
    // removal or release stops here.
    try {
        if (owner.get()) {
            owner.get()->RemoveStatement(*this);
            SendRelease(GetRoute());
        }
    } catch (std::exception const&) {
        // The server frees what is left when the database closes.
    }
    // Outside the try block, so that it also happens without an owner or after a failure: no list
    // may keep an entry for an object that is about to go.
    LeaveAllLists();
}

} // namespace

smart_ptr<I_SqlStatement> SqlStatement_CreateInstance(unsigned long long id, YC_SqlDatabase& owner) {
    smart_ptr<I_SqlStatement> statement = MakeProxy<YC_SqlStatement>(id, owner.get_Connection(), owner);
    owner.get_Statements()->Add(*statement);
    return statement;
}

void SqlStatement_ListIn(I_SqlStatement& statement, YC_SqlDatabase& database) {
    // A statement of another class is passed over silently.
    if (auto* const proxy = dynamic_cast<YC_SqlStatement*>(&statement))
        proxy->ListIn(database.get_Statements());
}

void SqlStatement_Unlisted(I_SqlStatement& statement, YC_SqlDatabase const& database) {
    // The cast to a reference throws std::bad_cast for another class, so this may be called only
    // for statements made by SqlStatement_CreateInstance.
    dynamic_cast<YC_SqlStatement&>(statement).Unlisted(database.get_Statements());
}

} // namespace zem::ysql

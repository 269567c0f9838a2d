/*
 * Makes single fields on a test connection and stands in for the record buffer that would
 * otherwise move, fill and load them. Make builds and allocates a column, Fetch fills it from hex,
 * Load shows one record, and ExpectUpload compares what the field sends.
 */
#pragma once

#include "core/factories.h"
#include "objects/buffered_field.h"
#include "tests/support/connected_test.h"
#include "tests/support/param_bytes.h"

#include <yshared/field_faces.h>
#include <yshared/value_factory.h>

namespace zem {

/// Fields without an owner, which the test drives as a record buffer would.
class FieldTest : public peer::ConnectedTest {
protected:
    using ConnectedTest::ConnectedTest;
    using FieldPtr = smart_ptr<I_Buffered_Field>;

    static constexpr unsigned long long kFieldID = 0xF1;

    struct Shape {
        bool isNullable = true;
        bool isLocalOnly = false;
        unsigned int records = 3;
    };

    // A field for local use gets the id 0 in place of kFieldID. With zero records the column stays
    // unallocated, so a test or a buffer can still choose its size.
    FieldPtr Make(unsigned int type, Shape shape) {
        FieldPtr field = Field_CreateInstance(shape.isLocalOnly, shape.isLocalOnly ? 0 : kFieldID, nullptr, connection,
                                              type, String());
        field->PutIsNullable(shape.isNullable);
        field->Allocate(shape.records);
        return field;
    }
    FieldPtr Make(unsigned int type) { return Make(type, {}); }
    FieldPtr MakeLocal(unsigned int type) { return Make(type, {.isLocalOnly = true}); }

    /// Fills the column from its start with these values, given in hex, and loads the first.
    static void Fetch(FieldPtr const& field, std::vector<std::string> const& values) {
        field->MoveFirst();
        for (std::string const& value : values)
            test::ReadHex(value, [&](PacketRcv& reply) { field->GetData(reply, true); });
        Load(field, 0);
    }

    // Replaces the current value with the stored one, so an edit that was not stored is lost.
    static smart_ptr<I_Value const> Load(FieldPtr const& field, unsigned int position) {
        field->MoveTo(position);
        field->LoadValue();
        return field->get_Value();
    }

    /// Answers the number of parameters that the value counted as.
    static unsigned int ExpectUpload(FieldPtr const& field, std::string const& hex) {
        return test::ExpectWritten(hex, [&](I_PacketSnd& request) { field->PutData(request); });
    }

    // The first call, without a target, only asks for the length; the second copies that many
    // bytes and must report the same count.
    static std::string BytesOf(FieldPtr const& field) {
        auto const blob = interface_cast<I_FldBlob>(field);
        std::string bytes(blob->ReadData(nullptr, ~0U), '?');
        EXPECT_EQ(blob->ReadData(bytes.data(), ~0U), bytes.size());
        return bytes;
    }
};

class WideFieldTest : public FieldTest {
protected:
    WideFieldTest() : FieldTest({}, "utf-16") {}
};

} // namespace zem

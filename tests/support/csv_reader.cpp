/*
 * Turns CSV text into records in one forward pass and stops at the first fault. read_csv empties
 * the results and runs a CsvScan, whose loop takes one record at a time; each record is built
 * field by field, and the byte at the current position decides which field reader runs. The
 * position is shared by all steps: a field reader leaves it on the comma, CR or end of text that
 * stopped it, and the record code steps over that. A fault is stored as text and passed up as
 * false through every level.
 */
#include "support/csv_reader.h"

namespace testing_support {

namespace {

// The scan over one text. `pos` is the next byte; `record_number` counts from 1.
class CsvScan {
public:
    CsvScan(const std::string& text, CsvQuoting quoting) : text_(text), quoting_(quoting) {}

    bool read(std::vector<CsvRecord>& records, std::string& error)
    {
        while (pos_ < text_.size()) {
            CsvRecord record;
            if (!read_record(record)) {
                error = error_;
                return false;
            }
            // The first record sets the field count, so `records` must be empty when the scan
            // starts; read_csv sees to that. A record is added only after this check, which keeps
            // a faulty one out of the results.
            if (!records.empty() && record.size() != records.front().size()) {
                error = where(record_start_) + "the record has " + std::to_string(record.size()) +
                        " fields, the header " + std::to_string(records.front().size());
                return false;
            }
            records.push_back(std::move(record));
            ++record_number_;
        }
        return true;
    }

private:
    // One record and its CR LF; `pos_` then stands at the next record.
    bool read_record(CsvRecord& record)
    {
        record_start_ = pos_;
        for (;;) {
            std::string field;
            bool ok = at('"') ? read_quoted_field(field) : read_unquoted_field(field);
            if (!ok) {
                return false;
            }
            record.push_back(std::move(field));
            // A comma promises another field, even if nothing follows it: "1,2," before CR LF
            // gives three fields, the last one empty. Likewise an empty line gives one empty
            // field, not zero.
            if (at(',')) {
                ++pos_;
                continue;
            }
            return read_record_end();
        }
    }

    // Stops at the first comma or CR, which the caller handles.
    bool read_unquoted_field(std::string& field)
    {
        size_t start = pos_;
        for (; pos_ < text_.size() && !at(',') && !at('\r'); ++pos_) {
            if (at('"')) {
                return fail(pos_, "a double quote inside an unquoted field");
            }
            if (at('\n')) {
                return fail(pos_, "a bare LF outside quotes");
            }
        }
        field = text_.substr(start, pos_ - start);
        return true;
    }

    // From the opening quote to just behind the closing one.
    bool read_quoted_field(std::string& field)
    {
        size_t opening = pos_++;
        for (;;) {
            // Each quote found either ends the field or is the first of a doubled pair. For "a""b"
            // the first pass appends a, sees a second quote and adds one; the second pass appends
            // b and leaves the loop.
            size_t quote = text_.find('"', pos_);
            if (quote == std::string::npos) {
                return fail(opening, "a quote that is never closed");
            }
            field.append(text_, pos_, quote - pos_);
            pos_ = quote + 1;
            if (!at('"')) {
                break;
            }
            field += '"';
            ++pos_;
        }
        // Tested before the general rule below, which would also refuse an LF here but report it
        // as text after a closing quote.
        if (at('\n')) {
            return fail(pos_, "a bare LF outside quotes");
        }
        if (pos_ < text_.size() && !at(',') && !at('\r')) {
            return fail(pos_, "text after a closing quote");
        }
        // Looks at the decoded field, where a doubled quote has become one quote and so still
        // justifies the quoting. An empty quoted field holds none of the four characters and is
        // refused.
        if (quoting_ == CsvQuoting::ONLY_WHERE_NEEDED && field.find_first_of(",\"\r\n") == std::string::npos) {
            return fail(opening, "a quoted field that needs no quotes");
        }
        return true;
    }

    bool read_record_end()
    {
        if (pos_ >= text_.size()) {
            return fail(pos_, "the last record has no CR LF");
        }
        // read_*_field stopped at a CR here (a comma was taken by read_record).
        if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n') {
            return fail(pos_, "a bare CR outside quotes");
        }
        pos_ += 2;
        return true;
    }

    // False at the end of the text, so callers may ask without checking bounds first.
    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    std::string where(size_t byte) const
    {
        return "record " + std::to_string(record_number_) + ", offset " + std::to_string(byte) + ": ";
    }

    // Returns false so that a caller can record the fault and leave in one statement.
    bool fail(size_t byte, const char* what)
    {
        error_ = where(byte) + what;
        return false;
    }

    // Only a reference: the text must outlive the scan.
    const std::string& text_;
    const CsvQuoting quoting_;
    size_t pos_ = 0;
    // Kept because a wrong field count shows only after the whole record is read, when pos_
    // already stands at the next one.
    size_t record_start_ = 0;
    size_t record_number_ = 1;
    std::string error_;
};

}  // namespace

bool read_csv(const std::string& text, CsvQuoting quoting, std::vector<CsvRecord>& records, std::string& error)
{
    records.clear();
    error.clear();
    return CsvScan(text, quoting).read(records, error);
}

}  // namespace testing_support

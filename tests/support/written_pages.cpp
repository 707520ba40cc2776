// SPDX-License-Identifier: GPL-3.0-or-later
#include "written_pages.h"

#include <expat.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "written_pictures.h"

namespace mosalith::testing {
namespace {

// What is wrong with a page, thrown inside a reader and caught at its door.
struct Unsound : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Binary mode keeps the byte count as on disk, which the PDF offsets depend on. A file that can't
// be opened gives an empty string, and the page reader then refuses that.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- PDF ----------------------------------------------------------------

struct Value {
  // One PDF object or content stream token. kind tells which of the members below carries the
  // data; the others keep their defaults, so a value that is no reference has object 0, and
  // PdfFile::Object refuses 0.
  enum class Kind { Number, Name, Reference, Array, Dictionary, Boolean, Operator };
  Kind kind = Kind::Number;
  double number = 0;
  std::string text{};  // a name without its slash, an operator, "true" or "false"
  int object = 0;    // what a reference refers to
  std::vector<Value> items{};
  // A vector rather than a map: the entries stay in file order, repeated keys are kept, and a
  // lookup returns the first match.
  std::vector<std::pair<std::string, Value>> entries{};

  // A value of another kind has no entries, so asking it for a key throws as well. References are
  // not followed here: pass the value through PdfFile::Resolve first if it may be one.
  const Value& operator[](const std::string& key) const {
    for (const auto& [name, value] : entries) {
      if (name == key) return value;
    }
    throw Unsound("no /" + key + " in a dictionary");
  }
  bool Has(const std::string& key) const {
    for (const auto& entry : entries) {
      if (entry.first == key) return true;
    }
    return false;
  }
};

// The six white-space characters of PDF, NUL among them. The SVG reader uses the same test for the
// character data between elements.
bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) {
  return IsWhite(c) || c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')' || c == '%';
}

// PDF's objects and content streams, token by token.
class Parser {
 public:
  // The parser keeps a view, not a copy, so the text has to outlive it. Copies of a parser are
  // cheap and move on their own, which is how Parse and PdfFile::Object look ahead.
  Parser(std::string_view text, std::size_t at) : text_(text), at_(at) {}

  std::size_t At() const { return at_; }

  // A comment counts as white space up to the end of its line; the newline itself is taken by the
  // next round of the loop.
  void SkipWhite() {
    while (at_ < text_.size()) {
      if (IsWhite(text_[at_])) {
        ++at_;
      } else if (text_[at_] == '%') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
  }

  bool AtEnd() {
    SkipWhite();
    return at_ >= text_.size();
  }

  // Takes characters up to the next delimiter. Standing on a delimiter such as "(" or "]" leaves
  // the word empty and throws, so a caller never gets an empty token and its loop can't stand
  // still.
  std::string Word() {
    SkipWhite();
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsDelimiter(text_[at_])) ++at_;
    if (at_ == start) throw Unsound("a token expected at byte " + std::to_string(start));
    return std::string(text_.substr(start, at_ - start));
  }

  void Expect(std::string_view word) {
    if (Word() != word) throw Unsound("\"" + std::string(word) + "\" expected before byte " + std::to_string(at_));
  }

  // Reads one value by recursive descent, choosing by its first characters; containers call Parse
  // again for their parts. Literal and hexadecimal strings have no branch of their own: they end
  // in Word, which throws at their opening bracket.
  Value Parse() {
    SkipWhite();
    if (at_ >= text_.size()) throw Unsound("the file ends inside an object");
    // This has to be tested before a plain word is tried, since "<" is a delimiter and Word would
    // throw on it.
    if (text_.substr(at_, 2) == "<<") {
      at_ += 2;
      Value dictionary{.kind = Value::Kind::Dictionary};
      for (;;) {
        SkipWhite();
        // At the end of the text substr gives an empty view, so this test fails and the Parse call
        // below reports the unfinished dictionary.
        if (text_.substr(at_, 2) == ">>") {
          at_ += 2;
          return dictionary;
        }
        // The key is parsed like any other value and its kind checked afterwards, so "<< 1 2 >>"
        // fails with a message about the key.
        const Value key = Parse();
        if (key.kind != Value::Kind::Name) throw Unsound("a dictionary key that is no name");
        dictionary.entries.emplace_back(key.text, Parse());
      }
    }
    if (text_[at_] == '[') {
      ++at_;
      Value array{.kind = Value::Kind::Array};
      for (;;) {
        SkipWhite();
        if (at_ < text_.size() && text_[at_] == ']') {
          ++at_;
          return array;
        }
        array.items.push_back(Parse());
      }
    }
    if (text_[at_] == '/') {
      // The slash is dropped, so names are compared without it. "#" escapes inside a name stay as
      // written.
      ++at_;
      const std::size_t start = at_;
      while (at_ < text_.size() && !IsDelimiter(text_[at_])) ++at_;
      return Value{.kind = Value::Kind::Name, .text = std::string(text_.substr(start, at_ - start))};
    }
    const std::string word = Word();
    if (word == "true" || word == "false") return Value{.kind = Value::Kind::Boolean, .text = word};
    // A word with any character outside this set is an operator: "re", "cm" and "Do" get here, and
    // so would the "R" of a reference if it were parsed by itself.
    if (word.find_first_not_of("+-.0123456789") != std::string::npos) {
      return Value{.kind = Value::Kind::Operator, .text = word};
    }
    char* end = nullptr;
    const double number = std::strtod(word.c_str(), &end);
    // The character test lets through words such as "1-2" or "-". strtod stops early in them, so
    // end doesn't reach the terminating zero.
    if (*end != '\0') throw Unsound("a bad number \"" + word + "\"");
    // "12 0 R" refers to object 12.
    const std::size_t after = at_;
    // Telling a number from a reference takes two more tokens. For "12 0 R", at_ stands after
    // "12"; white space is skipped, "0 " matches, and a second parser two bytes on reads "R", so
    // the result refers to object 12. For "0 0 595 842" that parser reads "595" instead, at_ goes
    // back to just after the first "0", and the next call reads the second one. Only generation 0
    // is recognised.
    if (word.find('.') == std::string::npos) {
      SkipWhite();
      if (at_ + 3 <= text_.size() && text_.substr(at_, 2) == "0 ") {
        Parser ahead(text_, at_ + 2);
        if (ahead.Word() == "R") {
          at_ = ahead.At();
          return Value{.kind = Value::Kind::Reference, .object = static_cast<int>(number)};
        }
      }
      at_ = after;
    }
    return Value{.kind = Value::Kind::Number, .number = number};
  }

 private:
  std::string_view text_;
  std::size_t at_;
};

// An indirect object: its value and, if it has one, the bytes of its stream as they lie in the
// file, with any filter still to be undone.
struct PdfObject {
  Value value;
  std::string stream;
  bool hasStream = false;
};

// Holds the whole file in memory. The constructor reads the cross-reference table and the trailer;
// objects are parsed when first asked for and kept. objects_ gets its size once, in
// ReadCrossReferences, so references returned by Object and Resolve stay valid while other objects
// are read. Resizing it later would break the callers.
class PdfFile {
 public:
  explicit PdfFile(std::string bytes) : bytes_(std::move(bytes)) {
    if (!bytes_.starts_with("%PDF-1.")) throw Unsound("no %PDF- header");
    ReadCrossReferences();
  }

  const Value& Root() const { return root_; }

  // The object, read where the table says it begins.
  const PdfObject& Object(int number) {
    // Entry 0 of the table is the head of the free list and no object, so numbers start at 1.
    if (number < 1 || static_cast<std::size_t>(number) >= offsets_.size()) {
      throw Unsound("a reference to object " + std::to_string(number) + ", which the table does not hold");
    }
    PdfObject& object = objects_[static_cast<std::size_t>(number)];
    if (read_[static_cast<std::size_t>(number)]) return object;
    // Marked before parsing, because reading /Length below can call Object again. A stream whose
    // /Length refers to its own object then gets its dictionary back and fails with "a number
    // expected" instead of recursing without end.
    read_[static_cast<std::size_t>(number)] = true;
    Parser parser(bytes_, offsets_[static_cast<std::size_t>(number)]);
    // The table's offset must lead to this object's own "N 0 obj" heading, so an entry pointing at
    // another object is noticed here.
    parser.Expect(std::to_string(number));
    parser.Expect("0");
    parser.Expect("obj");
    object.value = parser.Parse();
    // The next word is read on a copy. If it isn't "stream", the original parser still stands
    // before it and can expect "endobj".
    Parser after = parser;
    if (!after.AtEnd() && after.Word() == "stream") {
      std::size_t at = after.At();
      // The data begins right after this one line end. Skipping white space in general could
      // swallow the first bytes of binary data.
      if (bytes_.compare(at, 1, "\n") == 0) {
        at += 1;
      } else if (bytes_.compare(at, 2, "\r\n") == 0) {
        at += 2;
      } else {
        throw Unsound("\"stream\" not followed by an end of line");
      }
      // /Length may itself be a reference, which Number follows; object.value must therefore be
      // set before this line.
      const auto length = static_cast<std::size_t>(Number(object.value["Length"]));
      if (at + length > bytes_.size()) throw Unsound("a stream runs past the end of the file");
      object.stream = bytes_.substr(at, length);
      object.hasStream = true;
      // Parsing goes on where /Length says the data ends. If anything but white space or a comment
      // lies between there and "endstream", the length is wrong and Expect throws.
      parser = Parser(bytes_, at + length);
      parser.Expect("endstream");
    }
    parser.Expect("endobj");
    return object;
  }

  // Follows one reference, not a chain. A direct value is returned as the caller's own object, so
  // it must live as long as the result is used.
  const Value& Resolve(const Value& value) {
    return value.kind == Value::Kind::Reference ? Object(value.object).value : value;
  }
  double Number(const Value& value) {
    const Value& resolved = Resolve(value);
    if (resolved.kind != Value::Kind::Number) throw Unsound("a number expected");
    return resolved.number;
  }
  std::string Name(const Value& value) {
    const Value& resolved = Resolve(value);
    if (resolved.kind != Value::Kind::Name) throw Unsound("a name expected");
    return resolved.text;
  }
  // The items may be references themselves, as Number resolves each of them. The count has to
  // match exactly.
  std::vector<double> Numbers(const Value& value, std::size_t count) {
    const Value& array = Resolve(value);
    if (array.kind != Value::Kind::Array || array.items.size() != count) {
      throw Unsound("an array of " + std::to_string(count) + " numbers expected");
    }
    std::vector<double> numbers;
    for (const Value& item : array.items) numbers.push_back(Number(item));
    return numbers;
  }
  // The one entry of a dictionary such as a page's /Pattern resources.
  std::pair<std::string, int> OnlyEntry(const Value& value) {
    // The entry has to be a reference, because the caller gets the object number to pass to
    // Object. Name and number are returned as copies.
    const Value& dictionary = Resolve(value);
    if (dictionary.kind != Value::Kind::Dictionary || dictionary.entries.size() != 1 ||
        dictionary.entries[0].second.kind != Value::Kind::Reference) {
      throw Unsound("a dictionary of one reference expected");
    }
    return {dictionary.entries[0].first, dictionary.entries[0].second.object};
  }

 private:
  // The tail "startxref N %%EOF", the table at N with one entry of 20 bytes
  // per object, and the trailer naming the root.
  void ReadCrossReferences() {
    // Searching from the end finds the last "startxref", whose ten characters including the
    // newline are skipped below.
    const std::size_t tail = bytes_.rfind("startxref\n");
    if (tail == std::string::npos) throw Unsound("no startxref");
    const std::string number = bytes_.substr(tail + 10, bytes_.size() - tail - 10);
    // The seven characters "\n%%EOF\n" must end the file. A size of at least 8 leaves room for one
    // digit: "1234\n%%EOF\n" has 11 characters, and the first 11 - 7 = 4 are the offset.
    if (!number.ends_with("\n%%EOF\n") || number.size() < 8) throw Unsound("no %%EOF right after startxref");
    const std::size_t table = static_cast<std::size_t>(std::stoull(number.substr(0, number.size() - 7)));
    Parser parser(bytes_, table);
    parser.Expect("xref");
    // The table has to be one section starting at object 0, so that an entry's position is its
    // object number.
    parser.Expect("0");
    const int count = std::stoi(parser.Word());
    std::size_t at = parser.At() + 1;  // after the line's end
    if (bytes_.compare(at, 20, "0000000000 65535 f \n") != 0) throw Unsound("a bad first table entry");
    offsets_.assign(static_cast<std::size_t>(count), 0);
    for (int i = 1; i < count; ++i) {
      // Entries have a fixed width, so they are found by arithmetic: with at = 100, the entry of
      // object 3 starts at byte 160. Its first ten digits are the offset, and the other ten
      // characters must mark an object in use with generation 0.
      const std::string entry = bytes_.substr(at + 20 * static_cast<std::size_t>(i), 20);
      if (entry.size() != 20 || entry.compare(10, 10, " 00000 n \n") != 0) throw Unsound("a bad table entry");
      offsets_[static_cast<std::size_t>(i)] = static_cast<std::size_t>(std::stoull(entry.substr(0, 10)));
    }
    objects_.resize(offsets_.size());
    read_.assign(offsets_.size(), false);
    parser = Parser(bytes_, at + 20 * static_cast<std::size_t>(count));
    parser.Expect("trailer");
    const Value trailer = parser.Parse();
    // Number can be called here because offsets_, objects_ and read_ already have their sizes; a
    // /Size given as a reference would be looked up in them.
    if (Number(trailer["Size"]) != count) throw Unsound("the trailer's /Size is not the table's");
    root_ = trailer["Root"];
    parser.Expect("startxref");
    // The parser now stands right after the nine letters of "startxref". Being at tail + 9 proves
    // that it is the same one that was found from the end.
    if (parser.At() != tail + 9) throw Unsound("something between the trailer and startxref");
  }

  std::string bytes_;
  std::vector<std::size_t> offsets_;
  std::vector<PdfObject> objects_;
  std::vector<bool> read_;
  Value root_;
};

// Splits a content stream into a flat list, operands before their operator, without interpreting
// it.
std::vector<Value> Tokens(const std::string& stream) {
  std::vector<Value> tokens;
  Parser parser(stream, 0);
  while (!parser.AtEnd()) tokens.push_back(parser.Parse());
  return tokens;
}

// The content stream's words, numbers read as such: "/Pattern cs ..."
void ExpectOperands(const std::vector<Value>& tokens, const std::vector<std::string>& shape, std::vector<double>& numbers,
                    std::vector<std::string>& names, const std::string& what) {
  // In a shape, "#" stands for a number, "/" for a name, and anything else for that very operator.
  // Values are appended to numbers and names in stream order, so a caller that reuses the vectors
  // clears them first.
  if (tokens.size() != shape.size()) throw Unsound(what + ": " + std::to_string(tokens.size()) + " tokens");
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const Value& token = tokens[i];
    if (shape[i] == "#" && token.kind == Value::Kind::Number) {
      numbers.push_back(token.number);
    } else if (shape[i] == "/" && token.kind == Value::Kind::Name) {
      names.push_back(token.text);
    } else if (token.kind != Value::Kind::Operator || token.text != shape[i]) {
      throw Unsound(what + ": token " + std::to_string(i) + " is not " + shape[i]);
    }
  }
}

std::vector<std::uint8_t> Inflated(const std::string& data, std::size_t expected) {
  std::vector<std::uint8_t> out(expected + 1);  // one more: nothing may come out beyond
  z_stream stream{};
  inflateInit(&stream);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  const std::size_t produced = out.size() - stream.avail_out, left = stream.avail_in;
  inflateEnd(&stream);
  // Z_STREAM_END means the end and checksum were reached within the buffer, and left being 0 that
  // no bytes follow the zlib stream. Data inflating to more than expected + 1 bytes fails here;
  // otherwise the result has the length actually produced.
  if (result != Z_STREAM_END || left != 0) throw Unsound("the image is no whole zlib stream");
  out.resize(produced);
  return out;
}

// Multiplies two PDF matrices [a b c d e f] so that m applies first and n after it. Scaling by 2
// and then shifting by (10, 5) gives {2, 0, 0, 2, 10, 5}; swapped, the shift is scaled too and the
// last two become 20 and 10.
std::array<double, 6> Times(const std::vector<double>& m, const std::vector<double>& n) {
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3], m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

// A deflated 8-bit RGB image under the PNG predictors, undone.
RasterImage ImageOf(PdfFile& pdf, const PdfObject& image, bool& interpolated) {
  const Value& info = image.value;
  const int width = static_cast<int>(pdf.Number(info["Width"])), height = static_cast<int>(pdf.Number(info["Height"]));
  if (pdf.Name(info["Subtype"]) != "Image" || pdf.Name(info["ColorSpace"]) != "DeviceRGB" ||
      pdf.Number(info["BitsPerComponent"]) != 8 || pdf.Name(info["Filter"]) != "FlateDecode") {
    throw Unsound("the image is no deflated 8-bit RGB image");
  }
  interpolated = info.Has("Interpolate") && pdf.Resolve(info["Interpolate"]).text == "true";
  const Value& parameters = pdf.Resolve(info["DecodeParms"]);
  // These parameters must agree with the image itself, since the row length used below is worked
  // out from the width: one filter byte and three bytes per pixel. A 2 by 3 image has (1 + 6) * 3
  // = 21 bytes.
  if (pdf.Number(parameters["Predictor"]) != 15 || pdf.Number(parameters["Colors"]) != 3 ||
      pdf.Number(parameters["BitsPerComponent"]) != 8 || pdf.Number(parameters["Columns"]) != width) {
    throw Unsound("the image's rows are not PNG-filtered RGB rows");
  }
  const UnfilteredRows rows = UnfilterPngRows(
      Inflated(image.stream, (1 + 3 * static_cast<std::size_t>(width)) * static_cast<std::size_t>(height)), width,
      height);
  if (!rows.error.empty()) throw Unsound(rows.error);
  return rows.Image(width, height);
}

// Walks from the catalog through the page tree to the one page, then through its content to the
// pattern and the image, filling page on the way. Any mismatch throws, leaving page half filled;
// ReadPdfPage clears it then.
void ReadPdfInto(PdfPage& page, PdfFile& pdf) {
  const Value& catalog = pdf.Resolve(pdf.Root());
  if (pdf.Name(catalog["Type"]) != "Catalog") throw Unsound("the root is no catalog");
  const Value& pages = pdf.Resolve(catalog["Pages"]);
  if (pdf.Name(pages["Type"]) != "Pages" || pdf.Number(pages["Count"]) != 1) throw Unsound("not one page");
  const Value& kids = pdf.Resolve(pages["Kids"]);
  if (kids.items.size() != 1 || kids.items[0].kind != Value::Kind::Reference) throw Unsound("not one kid");
  const Value& pageObject = pdf.Resolve(kids.items[0]);
  if (pdf.Name(pageObject["Type"]) != "Page") throw Unsound("the kid is no page");
  const std::vector<double> box = pdf.Numbers(pageObject["MediaBox"], 4);
  if (box[0] != 0 || box[1] != 0) throw Unsound("the MediaBox does not start at 0 0");
  page.width = box[2];
  page.height = box[3];

  // The content: the pattern as colour, and a rectangle of the page filled;
  // then perhaps the corner, drawn once in a space of its own.
  const auto [patternName, patternObject] = pdf.OnlyEntry(pdf.Resolve(pageObject["Resources"])["Pattern"]);
  // The object number is taken directly, so /Contents must be a reference: an array or other
  // direct value has object 0, which Object refuses.
  const PdfObject& contents = pdf.Object(pageObject["Contents"].object);
  if (pdf.Resolve(contents.value).Has("Filter")) throw Unsound("the page's content is filtered");
  std::vector<double> numbers;
  std::vector<std::string> names;
  std::vector<Value> tokens = Tokens(contents.stream);
  const std::vector<std::string> fill = {"/", "cs", "/", "scn", "#", "#", "#", "#", "re", "f"};
  // The first ten tokens must be the fill and all the rest the corner. std::min keeps the
  // iterators in range for a shorter stream, which ExpectOperands then reports by its token count.
  const std::vector<Value> cornerTokens(tokens.begin() + static_cast<std::ptrdiff_t>(std::min(tokens.size(), fill.size())),
                                        tokens.end());
  tokens.resize(std::min(tokens.size(), fill.size()));
  ExpectOperands(tokens, fill, numbers, names, "the page's content");
  if (names != std::vector<std::string>{"Pattern", patternName}) throw Unsound("the page is not filled with its pattern");
  // Compared exactly: equal decimal texts read by the same parser give equal doubles, but a
  // differently rounded size would be refused.
  if (numbers != std::vector<double>{0, 0, page.width, page.height}) throw Unsound("the fill is not the whole page");
  if (!cornerTokens.empty()) {
    numbers.clear(), names.clear();
    ExpectOperands(cornerTokens,
                   {"q", "#", "#", "#", "#", "#", "#", "cm", "#", "#", "#", "#", "#", "#", "cm", "/", "Do", "Q"},
                   numbers, names, "the corner");
    const auto [cornerName, cornerObject] = pdf.OnlyEntry(pdf.Resolve(pageObject["Resources"])["XObject"]);
    if (names != std::vector<std::string>{cornerName}) throw Unsound("the corner draws another image");
    // A later cm acts on coordinates before an earlier one, so the second matrix (numbers 6 to 11)
    // comes first in the product and the first (0 to 5) after it.
    page.cornerOnPage = Times({numbers.begin() + 6, numbers.end()}, {numbers.begin(), numbers.begin() + 6});
    page.corner = ImageOf(pdf, pdf.Object(cornerObject), page.cornerInterpolated);
  } else if (pdf.Resolve(pageObject["Resources"]).Has("XObject")) {
    throw Unsound("an image among the page's resources that it does not draw");
  }

  const PdfObject& pattern = pdf.Object(patternObject);
  const Value& tiling = pattern.value;
  if (pdf.Number(tiling["PatternType"]) != 1 || pdf.Number(tiling["PaintType"]) != 1 ||
      pdf.Number(tiling["TilingType"]) != 1) {
    throw Unsound("no coloured tiling pattern of constant spacing");
  }
  const std::vector<double> bbox = pdf.Numbers(tiling["BBox"], 4);
  page.stepAcross = static_cast<int>(pdf.Number(tiling["XStep"]));
  page.stepDown = static_cast<int>(pdf.Number(tiling["YStep"]));
  const std::vector<double> matrix = pdf.Numbers(tiling["Matrix"], 6);
  std::copy(matrix.begin(), matrix.end(), page.matrix.begin());
  const auto [imageName, imageObject] = pdf.OnlyEntry(pdf.Resolve(tiling["Resources"])["XObject"]);
  numbers.clear(), names.clear();
  ExpectOperands(Tokens(pattern.stream), {"#", "#", "#", "#", "#", "#", "cm", "/", "Do"}, numbers, names,
                 "the pattern's cell");
  if (names != std::vector<std::string>{imageName}) throw Unsound("the cell draws another image");
  // The cell's own cm takes the image's unit square into pattern space, and the pattern's matrix
  // takes that to the page.
  page.imageOnPage = Times(numbers, matrix);
  page.cell = ImageOf(pdf, pdf.Object(imageObject), page.interpolated);
  // This makes one unit of pattern space one pixel of the cell image.
  if (bbox != std::vector<double>{0, 0, static_cast<double>(page.cell.Width()), static_cast<double>(page.cell.Height())}) {
    throw Unsound("the cell is not the image's size");
  }
}

// ---- SVG ----------------------------------------------------------------

std::vector<std::uint8_t> Base64Decoded(std::string_view text) {
  static constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Each group of four digits carries 24 bits. "TWE=" has digits 19, 22 and 4 and one padding
  // sign: the group is 0x4D6100, and 3 - 1 = 2 bytes come out, 0x4D and 0x61.
  if (text.size() % 4 != 0) throw Unsound("base64 text not in groups of four");
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      const std::size_t digit = kDigits.find(c);
      // Padding is accepted only in the last two places of the last group. The next branch also
      // refuses a digit after padding, as in "TQ=A".
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        ++padding;
      } else if (digit == std::string_view::npos || padding > 0) {
        throw Unsound("a character that is no base64 digit");
      }
      group = group << 6 | static_cast<std::uint32_t>(digit == std::string_view::npos ? 0 : digit);
    }
    for (int k = 0; k < 3 - padding; ++k) bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * k)));
  }
  return bytes;
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

struct SvgElement {
  std::string path;  // "svg/defs/pattern"
  Attributes attributes;
};

std::string Attribute(const SvgElement& element, const std::string& name) {
  for (const auto& [key, value] : element.attributes) {
    if (key == name) return value;
  }
  throw Unsound("<" + element.path + "> has no " + name);
}

double Real(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // An empty text needs its own test: strtod then stops at the terminating zero at once, which
  // looks like success.
  if (text.empty() || *end != '\0') throw Unsound("\"" + text + "\" is no number");
  return value;
}

int Whole(const std::string& text) {
  const double value = Real(text);
  // "80.0" passes and "80.5" doesn't, as the cast gives 80.
  if (value != static_cast<int>(value)) throw Unsound("\"" + text + "\" is no whole number");
  return static_cast<int>(value);
}

// What the expat callbacks gather through the user data pointer. open is the chain of elements not
// yet closed, from which each new element's path is joined; elements are in the order of their
// start tags.
struct SvgParse {
  std::vector<std::string> open;
  std::vector<SvgElement> elements;
  std::string text;  // character data outside whitespace, which none of the elements has
};

RasterImage EmbeddedPng(const SvgElement& image) {
  const std::string href = Attribute(image, "xlink:href");
  constexpr std::string_view kPng = "data:image/png;base64,";
  if (!href.starts_with(kPng)) throw Unsound("the image is no embedded PNG");
  const std::vector<std::uint8_t> png = Base64Decoded(std::string_view(href).substr(kPng.size()));
  RasterImage picture = ReadPngBytes(std::string(png.begin(), png.end()));
  if (picture.Empty()) throw Unsound("libpng refuses the embedded PNG");
  return picture;
}

void ReadSvgInto(SvgPage& page, const std::string& bytes) {
  SvgParse parse;
  // Created without namespace processing, so prefixed names such as "xlink:href" arrive as written
  // and the xmlns declarations are ordinary attributes, checked below.
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &parse);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& p = *static_cast<SvgParse*>(data);
        p.open.emplace_back(name);
        SvgElement element;
        for (const std::string& part : p.open) element.path += (element.path.empty() ? "" : "/") + part;
        // expat passes names and values alternately in one array ended by a null pointer.
        for (int i = 0; attributes[i]; i += 2) element.attributes.emplace_back(attributes[i], attributes[i + 1]);
        p.elements.push_back(std::move(element));
      },
      [](void* data, const XML_Char*) { static_cast<SvgParse*>(data)->open.pop_back(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int length) {
    for (int i = 0; i < length; ++i) {
      if (!IsWhite(s[i])) static_cast<SvgParse*>(data)->text += s[i];
    }
  });
  const bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
  // The error code has to be read before the parser is freed.
  const std::string why = parsed ? "" : XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  if (!parsed) throw Unsound("not well-formed XML: " + why);
  if (!parse.text.empty()) throw Unsound("text between the elements");

  std::vector<std::string> paths;
  for (const SvgElement& element : parse.elements) paths.push_back(element.path);
  std::vector<std::string> expected = {"svg", "svg/defs", "svg/defs/pattern", "svg/defs/pattern/image", "svg/rect"};
  // A sixth element is allowed only as an image after the rectangle. With any other count expected
  // stays at five and the comparison fails. The order matters too, as the fixed indices below rely
  // on it.
  if (paths.size() == expected.size() + 1) expected.push_back("svg/image");  // the corner
  if (paths != expected) throw Unsound("not the elements of a page filled with a pattern of one image");
  const SvgElement& svg = parse.elements[0];
  const SvgElement& pattern = parse.elements[2];
  const SvgElement& image = parse.elements[3];
  const SvgElement& rect = parse.elements[4];
  if (Attribute(svg, "xmlns") != "http://www.w3.org/2000/svg" ||
      Attribute(svg, "xmlns:xlink") != "http://www.w3.org/1999/xlink") {
    throw Unsound("not in SVG's namespace");
  }
  page.width = Attribute(svg, "width");
  page.height = Attribute(svg, "height");
  std::istringstream viewBox(Attribute(svg, "viewBox"));
  for (double& v : page.viewBox) {
    if (!(viewBox >> v)) throw Unsound("a viewBox of fewer than four numbers");
  }
  // Four attributes are patternUnits, id, width and height, which leaves no room for an offset or
  // a patternTransform.
  if (Attribute(pattern, "patternUnits") != "userSpaceOnUse" || pattern.attributes.size() != 4) {
    throw Unsound("the pattern is not in the page's own space, or has more than an id and a size");
  }
  page.patternWidth = Whole(Attribute(pattern, "width"));
  page.patternHeight = Whole(Attribute(pattern, "height"));
  // With fill, width and height as its three attributes, the rectangle has no x or y and starts at
  // the origin.
  if (Attribute(rect, "fill") != "url(#" + Attribute(pattern, "id") + ")" || rect.attributes.size() != 3) {
    throw Unsound("the rectangle is not filled with the pattern alone");
  }
  page.rectWidth = Real(Attribute(rect, "width"));
  page.rectHeight = Real(Attribute(rect, "height"));
  if (Whole(Attribute(image, "width")) != page.patternWidth || Whole(Attribute(image, "height")) != page.patternHeight) {
    throw Unsound("the image is not the pattern's size");
  }
  page.imageRendering = Attribute(image, "image-rendering");
  page.style = Attribute(image, "style");
  page.cell = EmbeddedPng(image);
  if (parse.elements.size() == expected.size() && expected.back() == "svg/image") {
    const SvgElement& corner = parse.elements.back();
    // Only x and y may be missing; the corner's other attributes go through Attribute, which
    // throws.
    const auto optional = [&](const std::string& name) {
      for (const auto& [key, value] : corner.attributes) {
        if (key == name) return Real(value);
      }
      return 0.0;  // SVG's default for x and y
    };
    page.cornerX = optional("x");
    page.cornerY = optional("y");
    page.cornerWidth = Real(Attribute(corner, "width"));
    page.cornerHeight = Real(Attribute(corner, "height"));
    page.cornerRendering = Attribute(corner, "image-rendering");
    page.cornerStyle = Attribute(corner, "style");
    page.corner = EmbeddedPng(corner);
  }
}

}  // namespace

PdfPage ReadPdfPage(const std::filesystem::path& path) {
  PdfPage page;
  try {
    PdfFile pdf(FileBytes(path));
    ReadPdfInto(page, pdf);
  } catch (const std::exception& e) {
    page = PdfPage{};
    page.error = e.what();
  }
  return page;
}

SvgPage ReadSvgPage(const std::filesystem::path& path) {
  SvgPage page;
  try {
    ReadSvgInto(page, FileBytes(path));
  } catch (const std::exception& e) {
    // Drops whatever was read before the failure, so no caller can take a partly filled page for a
    // result.
    page = SvgPage{};
    page.error = e.what();
  }
  return page;
}

}  // namespace mosalith::testing

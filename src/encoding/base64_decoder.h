// Base64 text back to bytes, streaming: text may come in pieces of any size.
// Bytes of value 32 or less are skipped wherever they occur; "=" counts as
// the value 0 anywhere, and shortens a group only as its third or fourth
// character. Decoding stops for good at the first shortened group or at a
// byte outside the alphabet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdfbytes::encoding {

class Base64Decoder {
  public:
    enum class State {
        Decoding,         // more text may follow
        Stopped,          // a shortened group ended the data; the rest is ignored
        IllegalCharacter  // a byte outside the alphabet; see illegalCharacter()
    };

    // The most that decode() writes for this much text.
    static size_t maxDecodedSize(size_t textSize) { return textSize / 4 * 3 + 3; }

    // Returns the number of bytes written to out. Once the state is no longer
    // Decoding, nothing more is taken.
    size_t decode(std::span<const uint8_t> text, std::span<uint8_t> out);

    State state() const { return state_; }
    uint8_t illegalCharacter() const { return illegal_; }
    // At the end of the text: part of a group was collected and is lost.
    bool incomplete() const { return state_ == State::Decoding && collected_ != 0; }

  private:
    uint8_t* completeGroup(uint8_t* out);

    State state_ = State::Decoding;
    uint32_t group_ = 0;
    size_t collected_ = 0;
    bool thirdIsPad_ = false;
    bool fourthIsPad_ = false;
    uint8_t illegal_ = 0;
};

}  // namespace pdfbytes::encoding

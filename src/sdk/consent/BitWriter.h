#pragma once
// The bit strings of the IAB's consent formats (TC string, GPP sections):
// fields written most significant bit first, padded with zero bits to whole
// bytes, then base64url without padding (6 bits per character).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace sdk::consent {

class BitWriter {
public:
    void put(std::uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) m_bits.push_back((value >> i) & 1u);
    }
    void flag(bool on) { put(on ? 1 : 0, 1); }
    // Two letters A-Z, 6 bits each (A = 0).
    void letters(const std::string& two) {
        for (std::size_t i = 0; i < 2; ++i) {
            const char c = i < two.size() ? two[i] : 'A';
            put(c >= 'A' && c <= 'Z' ? std::uint64_t(c - 'A') : 0, 6);
        }
    }
    // One bit per number from 1 to `count`.
    void numbers(const std::set<int>& set, int count) {
        for (int n = 1; n <= count; ++n) flag(set.count(n) != 0);
    }
    // Fibonacci coding (n >= 1): one bit per Fibonacci number 1, 2, 3, 5, ...
    // up to the largest used, then a closing 1.
    void fibonacci(std::uint64_t n) {
        std::vector<std::uint64_t> fib{1, 2};
        while (fib.back() <= n) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
        std::vector<bool> code(fib.size(), false);
        std::size_t top = 0;
        for (std::size_t i = fib.size(); i-- > 0;) {
            if (fib[i] <= n) {
                if (!top) top = i;
                code[i] = true;
                n -= fib[i];
            }
        }
        for (std::size_t i = 0; i <= top; ++i) flag(code[i]);
        flag(true);
    }

    std::string base64url() const {
        static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::vector<bool> bits = m_bits;
        while (bits.size() % 8 != 0) bits.push_back(false);
        // Whole bytes, then 6 bits per character; the last character is zero-filled.
        while (bits.size() % 6 != 0) bits.push_back(false);
        std::string out;
        for (std::size_t i = 0; i < bits.size(); i += 6) {
            int v = 0;
            for (std::size_t b = 0; b < 6; ++b) v = (v << 1) | int(bits[i + b]);
            out += kAlphabet[v];
        }
        return out;
    }

private:
    std::vector<bool> m_bits;
};

} // namespace sdk::consent

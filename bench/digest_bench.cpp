// MD5 of the engine against OpenSSL's, side by side, from one block to 16 MB: the signatures of
// the bundle's files and of downloaded XML are checked with it.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "qvframework/core/Md5.h"

namespace {

std::vector<uint8_t> bytes(std::size_t n) {
  std::vector<uint8_t> data(n);
  uint32_t x = 12345;
  for (auto& b : data) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  return data;
}

void EngineMd5(benchmark::State& state) {
  const std::vector<uint8_t> data = bytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Md5Context context;
    md5Init(&context);
    md5Update(&context, data.data(), data.size());
    uint8_t digest[16];
    md5Final(&context, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void OpensslMd5(benchmark::State& state) {
  const std::vector<uint8_t> data = bytes(static_cast<std::size_t>(state.range(0)));
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  for (auto _ : state) {
    unsigned char digest[16];
    unsigned int length = 0;
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    EVP_DigestUpdate(context, data.data(), data.size());
    EVP_DigestFinal_ex(context, digest, &length);
    benchmark::DoNotOptimize(digest);
  }
  EVP_MD_CTX_free(context);
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(EngineMd5)->RangeMultiplier(16)->Range(64, 16 << 20);
BENCHMARK(OpensslMd5)->RangeMultiplier(16)->Range(64, 16 << 20);

}  // namespace

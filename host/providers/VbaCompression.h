#pragma once

#include <string>
#include <string_view>

// The compression of VBA projects (MS-OVBA 2.4.1): a signature byte, then chunks of at most
// 4096 decompressed bytes, each a run of literal and copy tokens or a raw block.
namespace quillon::host::providers {

// Decompresses a whole CompressedContainer. Raises a DocumentError (DamagedProject) naming
// `what` (such as "dir stream" or "module Sheet1") when the data breaks the format: a wrong
// signature, a chunk running past the container's end, a copy token reaching before its chunk
// or past 4096 bytes,
// more than 64 MB of output.
std::string decompressContainer(std::string_view container, std::string_view what);

// Compresses data into a CompressedContainer that decompressContainer reads back unchanged.
std::string compressContainer(std::string_view data);

} // namespace quillon::host::providers

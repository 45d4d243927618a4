/*
 * Decodes a whole FLAC file with the reference decoder through three callbacks that share one
 * FlacCheck through the client-data pointer. The metadata callback stores the declared frame
 * count, each decoded frame adds its block size to decodedFrames until the first error and to
 * framesAfterError after it, and each error is counted. The MD5 result is asked for only when
 * decoding was clean and complete.
 */
#include "FlacCheck.h"

#include <FLAC/stream_decoder.h>

namespace t9render
{
namespace
{
FLAC__StreamDecoderWriteStatus countFrames (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const[], void* data)
{
    auto& check = *static_cast<FlacCheck*> (data);
    if (check.errors == 0)
        check.decodedFrames += frame->header.blocksize;
    else
        check.framesAfterError += frame->header.blocksize;
    // Decoding goes on past errors, so frames after one are seen and a cut file can be told from
    // corrupt data.
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void readInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data)
{
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
        static_cast<FlacCheck*> (data)->declaredFrames =
            static_cast<std::int64_t> (metadata->data.stream_info.total_samples);
}

void countErrors (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
{
    ++static_cast<FlacCheck*> (data)->errors;
}
} // namespace

FlacCheck checkFlacFile (const std::string& path)
{
    FlacCheck check;
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return check;
    // Must be set before init for the decoder to compute the signature.
    FLAC__stream_decoder_set_md5_checking (decoder, true);
    if (FLAC__stream_decoder_init_file (decoder, path.c_str(), countFrames, readInfo, countErrors, &check) ==
        FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        check.opened = true;
        // Its result is not used; the outcome is read from the counts the callbacks kept.
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
        // An unset signature (all zero) is not checked; a truncated stream is not compared.
        if (check.errors == 0 && check.decodedFrames == check.declaredFrames)
            check.signatureMismatch = !FLAC__stream_decoder_finish (decoder);
    }
    FLAC__stream_decoder_delete (decoder);
    return check;
}
} // namespace t9render

#!/usr/bin/env python3
"""Writes the hostile-media regression fixtures, each the smallest file that shows one
fault the fuzz targets found in the library's readers (see fuzz/README):
    tests/hostile/make_fixtures.py tests/hostile/fixtures
"""
import os
import struct
import sys


def be16(v): return struct.pack('>H', v)
def be32(v): return struct.pack('>I', v)
def le16(v): return struct.pack('<H', v)
def le32(v): return struct.pack('<I', v)


def pcx_header(xmax, ymax, planes=1, bytes_per_line=None, xmin=0, ymin=0):
    if bytes_per_line is None:
        bytes_per_line = xmax - xmin + 1
    head = bytes([10, 5, 1, 8]) + le16(xmin) + le16(ymin) + le16(xmax) + le16(ymax)
    head += le16(72) + le16(72) + bytes(48) + bytes([0, planes]) + le16(bytes_per_line)
    return head + bytes(128 - len(head))


def smf(tracks, division=96, fmt=None):
    fmt = (0 if len(tracks) == 1 else 1) if fmt is None else fmt
    out = b'MThd' + be32(6) + be16(fmt) + be16(len(tracks)) + be16(division)
    for t in tracks:
        out += b'MTrk' + be32(len(t)) + t
    return out


END = b'\x00\xff\x2f\x00'
NOTE = b'\x00\x90\x3c\x40\x60\x80\x3c\x40'


def var_len(value, groups):
    out = [(value >> (7 * i)) & 0x7f for i in range(groups - 1, -1, -1)]
    return bytes([b | 0x80 for b in out[:-1]] + [out[-1]])


def wave(chunks):
    body = b'WAVE' + b''.join(chunks)
    return b'RIFF' + le32(len(body)) + body


def fmt_chunk(channels=1, bits=16, rate=11025):
    return b'fmt ' + le32(16) + le16(1) + le16(channels) + le32(rate & 0xffffffff) + \
        le32((rate * channels * bits // 8) & 0xffffffff) + le16(channels * bits // 8) + le16(bits)


def data_chunk(samples, length=None):
    return b'data' + le32(len(samples) if length is None else length) + samples


FIXTURES = {
    # 65536 x 65536 pixels: the bitmap's size overflows to nothing and the rows are
    # written past it.
    'pcx_size_overflow.pcx': pcx_header(65535, 65535, bytes_per_line=2) + b'\xc2\x07' * 8,
    # A few bytes that claim a 24-bit picture of 3000 x 3000: 27 MB of bitmap, then
    # seconds of colour reduction.
    'pcx_huge_24bit.pcx': pcx_header(2999, 2999, planes=3) + b'\xff\x00' * 4,
    # One pixel wide, 65536 rows of 65535 bytes each and no data at all: the reader
    # decodes four billion bytes of end-of-file, for a minute or more.
    'pcx_rows_hang.pcx': pcx_header(0, 65535, bytes_per_line=65535),
    # A RIFF wrapper whose first chunk length is negative: the reader seeks back
    # before its buffer.
    'midi_riff_negative_chunk.mid': b'RIFF' + le32(40) + b'junk' + le32(0xfff00000) + bytes(32),
    # A RIFF chunk whose length is -8 sends the reader back to the chunk's own start,
    # for ever.
    'midi_riff_seek_back.mid': b'RIFF' + le32(16) + b'junk' + le32(0xfffffff8) + bytes(8),
    # A track that claims 4 GB.
    'midi_track_length_huge.mid': b'MThd' + be32(6) + be16(0) + be16(1) + be16(96) + b'MTrk' +
    be32(0xfffffff0) + NOTE + END,
    # Zero ticks per beat: the player divides by it.
    'midi_division_zero.mid': smf([NOTE + END], division=0),
    # No end-of-track event: the player reads on past the track.
    'midi_no_end_of_track.mid': smf([NOTE]),
    # A program change whose patch byte is a status byte: the patch scan writes past
    # its table of 128.
    'midi_program_change_status_byte.mid': smf([b'\x00\xc0\xff' + NOTE + END]),
    # A first delta time of three bytes: the patch scan, which takes the first delta
    # time for an event, reads 0xc0 as a program change and marks patch 0x81 of 128.
    'midi_patch_scan_misread.mid': smf([b'\xc0\x81\x00\x90\x3c\x40\x60\x80\x3c\x40' + END]),
    # A text event ten bytes of length long: the patch scan adds the length, 2**64 - 13,
    # to its pointer and lands back on the track's first byte, for ever.
    'midi_patch_scan_loop.mid': smf([b'\x00\xff\x01' + var_len(2 ** 64 - 13, 10) + END]),
    # A delta time whose last byte asks for more: read past the track.
    'midi_delta_past_track.mid': smf([NOTE + b'\x00\xff\x2f\x00\x81']),
    # Nothing but the end of the track: looped, the player starts it again and again
    # within one call and never returns.
    'midi_zero_length.mid': smf([END]),
    # Two data chunks: the first sample is never freed.
    'wav_two_data_chunks.wav': wave([fmt_chunk(), data_chunk(bytes(16)), data_chunk(bytes(16))]),
    # A second data chunk cut off after its name: the reader still makes an empty
    # sample of it and loses the first.
    'wav_cut_second_data.wav': wave([fmt_chunk(channels=2), data_chunk(bytes(16))]) + b'data',
    # A data chunk that claims 2 GB in a file of 60 bytes.
    'wav_data_length_huge.wav': wave([fmt_chunk(bits=8), data_chunk(bytes(16), length=0x7ffffff0)]),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    os.makedirs(out, exist_ok=True)
    for name, data in FIXTURES.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Writes the processor state fixtures of the instrument tests as hex text."""
import struct


def record(t1, s1, block1, t2, s2, block2):
    return (bytes(16) + struct.pack('<ii', t1, s1) + block1 + struct.pack('<ii', t2, s2) + block2)


def host_values():
    return b''.join(struct.pack('<f', (i + 1) / 128.0) for i in range(88))


def internal_values():
    return b''.join(struct.pack('<f', ((i * 7) % 64) / 64.0) for i in range(147))


def write(name, data):
    with open(name, 'w') as f:
        for i in range(0, len(data), 16):
            f.write(' '.join('%02x' % b for b in data[i:i + 16]) + '\n')


good = record(1, 352, host_values(), 2, 588, internal_values())
assert len(good) == 972
write('state_good.hex', good)
write('state_truncated_500.hex', good[:500])
write('state_block1_size_100001.hex', record(1, 100001, host_values(), 2, 588, internal_values()))
write('state_block1_size_negative.hex', record(1, -1, host_values(), 2, 588, internal_values()))
write('state_block2_size_beyond.hex', record(1, 352, host_values(), 2, 1000, internal_values()))
write('state_block1_type2.hex', record(2, 352, host_values(), 2, 588, internal_values()))
write('state_block2_type3.hex', record(1, 352, host_values(), 3, 588, internal_values()))
write('state_empty.hex', b'')
write('state_small_blocks.hex', record(1, 300, host_values()[:300], 2, 500, internal_values()[:500]))

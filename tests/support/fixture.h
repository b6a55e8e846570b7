// Byte-by-byte writers of the suite's binary files for test fixtures.
#pragma once

// The translation unit that compiles cmake/test_headers.h for the tests.

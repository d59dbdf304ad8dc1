// Filled by the end-to-end harness.

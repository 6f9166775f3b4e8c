int tk7_placeholder() { return 0; }

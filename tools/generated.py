"""The command line every generator shares: write its files, or with --check
write nothing and fail when a committed file differs from what it would
write. A generator is a pure function from its inputs to a table of files."""
import argparse
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(argv, description, make_outputs, name):
    """make_outputs() gives {path under the project root: text}; `name` is
    the generator's file, for the message."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a committed file differs from what this writes")
    args = parser.parse_args(argv)
    stale = []
    for rel, text in sorted(make_outputs().items()):
        path = os.path.join(ROOT, rel)
        if args.check:
            try:
                with open(path) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(rel)
        else:
            with open(path, "w") as f:
                f.write(text)
    if stale:
        print("out of date (run python3 tools/%s): %s" % (name, ", ".join(stale)))
        return 1
    return 0

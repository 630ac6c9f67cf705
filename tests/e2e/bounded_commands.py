"""Every command a benchmark or end-to-end test starts gets a time bound:
one that hangs ends with subprocess.TimeoutExpired naming it, instead of
stalling the run. Importing this module sets the default bound."""
import subprocess

BOUND_SECONDS = 900
_unbounded_run = subprocess.run


def _bounded_run(*args, timeout=BOUND_SECONDS, **kwargs):
    return _unbounded_run(*args, timeout=timeout, **kwargs)


subprocess.run = _bounded_run

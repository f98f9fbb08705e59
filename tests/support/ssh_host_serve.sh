#!/usr/bin/env bash
# One private host of ssh_hosts.sh, run inside a mount namespace of its own: builds the host's root
# folder, lets its admin in by key and through sudo by password, and becomes the host's sshd, on
# 127.0.0.1 only.
# Usage: ssh_host_serve.sh FOLDER PORT HOST_KEY AUTHORIZED_KEY ADMIN PASSWORD PROGRAM
set -euo pipefail
folder=$1 port=$2 host_key=$3 authorized_key=$4 admin=$5 password=$6 program=$7
source "$(dirname "$0")/host_root.sh"

mount -t tmpfs -o mode=755 tmpfs "$folder"
root=$folder/root
mkdir -m 755 "$root" "$folder/upper" "$folder/work"
for entry in /*; do
  name=${entry#/}
  case $name in
    proc | dev | tmp | home | root | run | Library | lost+found) continue ;;
    usr | etc | var)
      mkdir "$folder/upper/$name" "$folder/work/$name" "$root/$name"
      mount -t overlay overlay \
        -o "lowerdir=/$name,upperdir=$folder/upper/$name,workdir=$folder/work/$name" "$root/$name"
      ;;
    *)
      if [ -L "$entry" ]; then
        ln -s "$(readlink "$entry")" "$root/$name"
      elif [ -d "$entry" ]; then
        bind_read_only "$entry" "$root/$name"
      fi
      ;;
  esac
done
make_private_folders "$root"
mkdir -m 755 "$root/run/sshd"
mkdir "$root/dev/pts"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
# The program under test, wherever the build lies.
bind_read_only "$(dirname "$program")" "$root$(dirname "$program")"
# Files a container binds over /etc show through the overlay as the empty files below them.
for file in hosts resolv.conf hostname; do
  [ -f "/etc/$file" ] && cat "/etc/$file" >"$root/etc/$file"
done

inside() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"; }
inside useradd --create-home --shell /bin/bash "$admin"
echo "$admin:$password" | inside chpasswd
echo "$admin ALL=(ALL:ALL) ALL" >"$root/etc/sudoers.d/glintwave-admin"
chmod 440 "$root/etc/sudoers.d/glintwave-admin"
mkdir -m 700 "$root/home/$admin/.ssh"
cp "$authorized_key" "$root/home/$admin/.ssh/authorized_keys"
inside chown -R "$admin:" "/home/$admin/.ssh"
install -m 600 "$host_key" "$root/etc/ssh/glintwave_host_key"
cat >"$root/etc/ssh/glintwave_sshd_config" <<CONFIG
ListenAddress 127.0.0.1:$port
HostKey /etc/ssh/glintwave_host_key
AllowUsers $admin
PermitRootLogin no
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PidFile none
MaxStartups 100:30:200
Subsystem sftp /usr/lib/openssh/sftp-server
CONFIG
exec chroot "$root" /usr/sbin/sshd -D -e -f /etc/ssh/glintwave_sshd_config
